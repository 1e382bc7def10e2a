/*
 * Builds a dialog of password rows above Cancel and OK and carries the checked secret to the
 * caller. A derived dialog adds its rows with AddPasswordField and implements OnOk, which the
 * button and the menu entry both reach. OnOk passes its result to Conclude, and the caller fetches
 * the secret with TakeAccepted.
 */
#include "keys/ui/login_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_support.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {

LoginDialog::LoginDialog(QWidget* owner, int dialogId, int helpTopic, const QString& caption)
    : TessaroDialog(owner, helpTopic) {
  setObjectName(DialogName(dialogId));
  setWindowTitle(caption);
  fields_ = new QFormLayout;
  fields_->setLabelAlignment(Qt::AlignLeft);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  ok_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields_);
  layout->addSpacing(DialogUnits(this, 0, 4).height());
  layout->addLayout(ButtonRow({}, {cancel_, ok_}));
  // The dialog keeps to its layout's size, so rows added later by a derived constructor still fit.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

LoginDialog::~LoginDialog() {
  // Child widgets are deleted in the QObject destructor, after this body, so the derived dialog's
  // fields still exist here.
  for (QLineEdit* field : findChildren<QLineEdit*>()) ClearSecretField(field);
}

QLineEdit* LoginDialog::AddPasswordField(const QString& label, int controlId) {
  auto* field = Numbered(new QLineEdit(this), controlId);
  field->setEchoMode(QLineEdit::Password);
  field->setMinimumWidth(DialogUnits(this, 110, 0).width());
  fields_->addRow(NewLabelFor(label, field), field);
  return field;
}

void LoginDialog::Conclude(int accepted, SecretBuffer secret, QLineEdit* retry) {
  if (accepted) {
    // Kept before accept() closes the dialog; a refused try leaves accepted_ empty and the dialog
    // open.
    accepted_ = std::move(secret);
    accept();
    return;
  }
  retry->selectAll();
  retry->setFocus();
}

void LoginDialog::FillContextMenu(QMenu* menu) {
  menu->addAction(QStringLiteral("&Cancel"), this, &QDialog::reject);
  menu->addAction(QStringLiteral("OK"), this, [this] { OnOk(); });
}

}  // namespace tessaro::ui
