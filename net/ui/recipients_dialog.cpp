/*
 * Turns a recipient list into text, one line each in a To and a Cc field, and back into a list on
 * OK. The constructor fills the fields through LinesOf and RecipientLine; accept() splits and
 * resolves the text again and stores the result in recipients_ once every name has resolved. A
 * caller runs the dialog modally and reads recipients() after it was accepted, since until then
 * that list is empty.
 */
#include "net/ui/recipients_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {
namespace {

constexpr int kMailHelpTopic = 219;

// Keeps the order of the list and skips the other class; with no match the result is an empty
// string and the field starts empty.
QString LinesOf(const std::vector<MailRecipient>& recipients, int recipientClass) {
  QStringList lines;
  for (const MailRecipient& r : recipients) {
    if (r.recipientClass == recipientClass) lines << RecipientLine(r);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString RecipientLine(const MailRecipient& recipient) {
  if (recipient.name == recipient.address) return ToQString(recipient.address);
  return ToQString(recipient.name) + QStringLiteral(" <") + ToQString(recipient.address) + QLatin1Char('>');
}

RecipientsDialog::RecipientsDialog(QWidget* owner, const std::vector<MailRecipient>& current)
    : TessaroDialog(owner, kMailHelpTopic) {
  setObjectName(QStringLiteral("recipientsDialog"));
  setWindowTitle(QStringLiteral("Recipients"));
  to_ = new QPlainTextEdit(LinesOf(current, kMailTo), this);
  to_->setObjectName(QStringLiteral("recipientsTo"));
  to_->setTabChangesFocus(true);
  cc_ = new QPlainTextEdit(LinesOf(current, kMailCc), this);
  cc_->setObjectName(QStringLiteral("recipientsCc"));
  cc_->setTabChangesFocus(true);
  for (QPlainTextEdit* field : {to_, cc_}) field->setMinimumSize(DialogUnits(this, 200, 40));
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  ok_->setDefault(true);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  connect(ok_, &QPushButton::clicked, this, &RecipientsDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &RecipientsDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("One recipient per line: Name <address> or address"), this), 0, 0, 1, 2);
  grid->addWidget(NewLabelFor(QStringLiteral("&To:"), to_), 1, 0, Qt::AlignTop);
  grid->addWidget(to_, 1, 1);
  grid->addWidget(NewLabelFor(QStringLiteral("C&c:"), cc_), 2, 0, Qt::AlignTop);
  grid->addWidget(cc_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({}, {ok_, cancel_}));
  setTabOrder(to_, cc_);
  setTabOrder(cc_, ok_);
  setTabOrder(ok_, cancel_);
  to_->setFocus();
}

void RecipientsDialog::accept() {
  std::vector<MailRecipient> recipients;
  bool failed = false;
  // The class comes from the field a line stands in, so a line moved from To to Cc changes its
  // class.
  for (auto [field, recipientClass] : {std::pair{to_, int{kMailTo}}, std::pair{cc_, int{kMailCc}}}) {
    for (const std::string& name : SplitMailNames(field->toPlainText().toStdString())) {
      if (auto r = ResolveMailName(name, recipientClass)) {
        recipients.push_back(std::move(*r));
      } else {
        failed = true;
      }
    }
  }
  // One unresolved name refuses the whole input: the dialog stays open with the text as typed, and
  // recipients_ keeps its former value.
  if (failed) {
    ShowMessageBox({.owner = this, .icon = QMessageBox::Warning, .caption = QStringLiteral("Something failed")});
    return;
  }
  // Stored before the base class closes the dialog, so that the list is ready when exec() returns.
  recipients_ = std::move(recipients);
  TessaroDialog::accept();
}

void RecipientsDialog::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
  AddButtonEntry(menu, QStringLiteral("Cancel"), cancel_);
  menu->addSeparator();
}

}  // namespace tessaro::ui
