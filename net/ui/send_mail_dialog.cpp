/*
 * Lets the user address a mail with the listed files attached and hands it to the mail system on a
 * worker. Names typed in To and Cc become recipients_ through ResolveTypedNames, or come from
 * RecipientsDialog through OnToCc; OnSend then fills message_ and starts run_, and OnSent reports
 * the result and closes the dialog on success. While run_ is running, the worker reads
 * setup_.system and message_ and writes sendResult_, so other code must leave these alone. Known
 * recipients and the receipt choice live in function statics, which outlast one dialog.
 */
#include "net/ui/send_mail_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "log/log_file.h"
#include "net/ui/recipients_dialog.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/report.h"
#include "resources/messages.h"
#include "platform/ui_sink.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/item_view_stack.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"
#include "widgets/wait_cursor.h"
#include "widgets/worker_run.h"

namespace tessaro::ui {
namespace {

constexpr int kDialogId = 385;
constexpr int kHelpTopic = 219;
constexpr int kRowsDelay = 50;  // ms before the attachment rows are shown
// The limit holds for To, Cc and Subject; the note has none.
constexpr int kMaxField = 1023;
constexpr std::string_view kOnSend = "OnSend()";

enum Control : int {
  kToButton = 2946,
  kToField = 2635,
  kCcButton = 2945,
  kCcField = 2636,
  kSubject = 2637,
  kNote = 2638,
  kReceipt = 2639,
  kSend = 2944,
};

// The receipt-requested flag keeps its value while the program runs.
bool& ReceiptRequested() {
  static bool requested = false;
  return requested;
}

// Recipients resolved in this run, so that a display name written back into a field resolves again.
std::vector<MailRecipient>& KnownRecipients() {
  static std::vector<MailRecipient> known;
  return known;
}

// The name is the key, so a later recipient with the same name replaces the address. The stored
// class is left as it was, which does not matter because Resolve sets the class on its copy.
void Remember(const MailRecipient& r) {
  auto& known = KnownRecipients();
  auto same = std::find_if(known.begin(), known.end(), [&](const MailRecipient& k) { return k.name == r.name; });
  if (same != known.end()) {
    same->address = r.address;
  } else {
    known.push_back(r);
  }
}

// Asks ResolveMailName first and falls back to the remembered names, compared exactly, case
// included. The copy gets the class of the field being read: an Ann remembered from To and now
// typed in Cc comes back as a Cc recipient.
std::optional<MailRecipient> Resolve(const std::string& name, int recipientClass) {
  if (auto r = ResolveMailName(name, recipientClass)) return r;
  for (const MailRecipient& known : KnownRecipients()) {
    if (known.name == name) {
      MailRecipient r = known;
      r.recipientClass = recipientClass;
      return r;
    }
  }
  return std::nullopt;
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "/tmp/a.txt" gives "a.txt"; a path without a slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString WayText(const MailSystem& system) {
  switch (system.kind) {
    case MailSystem::Kind::Sendmail:
      return QStringLiteral("Mail is sent through %1").arg(ToQString(system.program));
    case MailSystem::Kind::MailClient:
      return QStringLiteral("Mail is handed to your mail client (%1)").arg(ToQString(system.program));
    case MailSystem::Kind::None: break;
  }
  return QStringLiteral("No mail system found");
}

}  // namespace

SendMailDialog::SendMailDialog(QWidget* owner, MailDialogSetup setup)
    : TessaroDialog(owner, kHelpTopic), setup_(std::move(setup)) {
  setObjectName(DialogName(kDialogId));
  setWindowTitle(QStringLiteral("Send item(s) via electronic Mail"));
  ActiveWizard = kMailDialog;

  toButton_ = NewButton(QStringLiteral("To..."), this, kToButton);
  ccButton_ = NewButton(QStringLiteral("Cc..."), this, kCcButton);
  to_ = Numbered(new QLineEdit(this), kToField);
  cc_ = Numbered(new QLineEdit(this), kCcField);
  subject_ = Numbered(new QLineEdit(this), kSubject);
  note_ = Numbered(new QPlainTextEdit(this), kNote);
  note_->setTabChangesFocus(true);
  note_->setMinimumHeight(DialogUnits(this, 0, 40).height());
  for (QLineEdit* field : {to_, cc_, subject_}) field->setMaxLength(kMaxField);
  SetControlName(to_, QStringLiteral("To"));
  SetControlName(cc_, QStringLiteral("Cc"));
  receipt_ = Numbered(new QCheckBox(QStringLiteral("&Return Receipt"), this), kReceipt);
  receipt_->setChecked(ReceiptRequested());

  FileListSetup list;
  list.wizard = kMailDialog;
  list.sorted = false;
  // The panel is built on the dereferenced list, so attachments must not be null;
  // RunSendMailDialog checks this before it creates the dialog.
  panel_ = new FileListPanel(*setup_.attachments, list, this);
  way_ = new QLabel(WayText(setup_.system), this);
  way_->setObjectName(QStringLiteral("mailWay"));
  // Keeps a program path with characters such as "<" or "&" from being read as rich text.
  way_->setTextFormat(Qt::PlainText);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  send_ = NewButton(QStringLiteral("&Send"), this, kSend);
  send_->setDefault(true);

  connect(toButton_, &QPushButton::clicked, this, &SendMailDialog::OnToCc);
  connect(ccButton_, &QPushButton::clicked, this, &SendMailDialog::OnToCc);
  connect(send_, &QPushButton::clicked, this, &SendMailDialog::OnSend);
  connect(cancel_, &QPushButton::clicked, this, &SendMailDialog::reject);
  // Typing sets the flag for the rest of the dialog's life: a subject typed and then deleted is
  // sent as an empty one, not as a missing one.
  connect(subject_, &QLineEdit::textEdited, this, [this] { subjectChanged_ = true; });
  connect(subject_, &QLineEdit::textChanged, this, [this] { subjectChanged_ = true; });
  connect(note_, &QPlainTextEdit::textChanged, this, [this] { noteChanged_ = true; });
  connect(receipt_, &QCheckBox::toggled, this, [](bool on) { ReceiptRequested() = on; });

  auto* group = new QGroupBox(QStringLiteral(" Send Mail "), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(toButton_, 0, 0);
  grid->addWidget(to_, 0, 1);
  grid->addWidget(ccButton_, 1, 0);
  grid->addWidget(cc_, 1, 1);
  grid->addWidget(NewLabelFor(QStringLiteral("S&ubject:"), subject_), 2, 0);
  grid->addWidget(subject_, 2, 1);
  grid->addWidget(NewLabelFor(QStringLiteral("&Note:"), note_), 3, 0, Qt::AlignTop);
  grid->addWidget(note_, 3, 1);
  grid->addWidget(receipt_, 4, 1);
  grid->addWidget(NewLabelFor(QStringLiteral("&File Attachments:"), panel_->view()), 5, 0, 1, 2);
  grid->addWidget(panel_, 6, 0, 1, 2);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addWidget(way_);
  layout->addLayout(ButtonRow({}, {cancel_, send_}));
  setTabOrder(toButton_, to_);
  setTabOrder(to_, ccButton_);
  setTabOrder(ccButton_, cc_);
  setTabOrder(cc_, subject_);
  setTabOrder(subject_, note_);
  setTabOrder(note_, receipt_);
  setTabOrder(receipt_, panel_->view());
  setTabOrder(panel_->view(), cancel_);
  setTabOrder(cancel_, send_);
  resize(DialogUnits(this, 320, 260));

  // The typed fields count as changed only from here on.
  subjectChanged_ = noteChanged_ = false;
  // The timer is tied to this dialog, so the call is dropped if the dialog is gone before it
  // fires.
  QTimer::singleShot(kRowsDelay, this, [this] { panel_->Rebuild(); });
  to_->setFocus();
}

SendMailDialog::~SendMailDialog() {
  // The run's function holds this, so the run goes first, while the members it uses still exist.
  run_.reset();
  if (ActiveWizard == kMailDialog) ActiveWizard = kNoWizard;
}

bool SendMailDialog::sending() const { return run_ && run_->running(); }

// Ignored while a message is on its way or the panel is busy, since closing could destroy message_
// while the worker still uses it. OnSent closes through accept() and is not held up here.
void SendMailDialog::reject() {
  if (sending() || panel_->busy()) return;
  TessaroDialog::reject();
}

// Adds to recipients_ without clearing it. OnSend empties the list first so that just the present
// text counts, while OnToCc builds on what is there.
bool SendMailDialog::ResolveTypedNames() {
  bool failed = false;
  {
    // The block ends the wait cursor before the message box below opens.
    WaitCursor wait;
    for (auto [field, recipientClass] : {std::pair{to_, int{kMailTo}}, std::pair{cc_, int{kMailCc}}}) {
      std::vector<std::string> unresolved;
      for (const std::string& name : SplitMailNames(field->text().toStdString())) {
        // Compares names alone, across both classes. If the list starts empty and Ann, typed in To
        // and in Cc, resolves under that name, she is added once as a To recipient, because To is
        // read first, and the rewritten Cc field no longer shows her.
        const bool listed = std::any_of(recipients_.begin(), recipients_.end(),
                                        [&](const MailRecipient& r) { return r.name == name; });
        if (listed) continue;
        if (auto r = Resolve(name, recipientClass)) {
          Remember(*r);
          recipients_.push_back(std::move(*r));
        } else {
          unresolved.push_back(name);
        }
      }
      // Resolved names come first, then the failed ones, so that these stay visible for
      // correction: "Bob; Xyz; Ann" with Xyz unknown becomes "Bob; Ann; Xyz".
      QStringList names;
      for (const MailRecipient& r : recipients_) {
        if (r.recipientClass == recipientClass) names << ToQString(r.name);
      }
      for (const std::string& name : unresolved) names << ToQString(name);
      field->setText(names.join(QStringLiteral("; ")));
      // OnSend reads this mark to decide which field gets the focus.
      field->setProperty("unresolved", !unresolved.empty());
      failed = failed || !unresolved.empty();
    }
  }
  if (failed) ShowMessageBox({.owner = this, .icon = QMessageBox::Warning, .caption = QStringLiteral("Something failed")});
  return !failed;
}

void SendMailDialog::RewriteFields() {
  for (auto [field, recipientClass] : {std::pair{to_, int{kMailTo}}, std::pair{cc_, int{kMailCc}}}) {
    QStringList names;
    for (const MailRecipient& r : recipients_) {
      if (r.recipientClass == recipientClass) names << ToQString(r.name);
    }
    if (!names.isEmpty()) field->setText(names.join(QStringLiteral("; ")));
    field->setModified(false);
    // The recipients come resolved from the address book dialog, so a mark left by
    // ResolveTypedNames no longer applies.
    field->setProperty("unresolved", false);
  }
}

void SendMailDialog::OnToCc() {
  // A failed name brings a warning but does not keep the address book from opening; it starts with
  // the recipients that did resolve.
  ResolveTypedNames();
  RecipientsDialog book(this, recipients_);
  if (book.exec() != QDialog::Accepted || book.recipients().empty()) return;
  recipients_ = book.recipients();
  // The fields will show names without addresses, and OnSend resolves those names afresh from an
  // empty list. Without this step a name known just from the address book might not resolve then.
  for (const MailRecipient& r : recipients_) Remember(r);
  RewriteFields();
}

void SendMailDialog::OnSend() {
  if (sending()) return;
  message_ = MailMessage{};
  message_.receiptRequested = ReceiptRequested();
  recipients_.clear();
  // The result is not used: after the warning, sending goes on with the names that did resolve,
  // and an empty list is what stops it.
  ResolveTypedNames();
  if (recipients_.empty()) {
    ShowFailure(panel_->owner(), kMsgNoRecipient, kOnSend);
    // Cc gets the focus when it holds the failed name and To is empty; in the other cases, both
    // fields empty included, To gets it.
    const bool ccOnly = cc_->property("unresolved").toBool() && to_->text().isEmpty();
    (ccOnly ? cc_ : to_)->setFocus();
    return;
  }
  if (setup_.attachments->empty()) return;
  message_.recipients = recipients_;
  // An untouched subject stays unset, which OnSent reports as "No Subject".
  if (subjectChanged_) message_.subject = subject_->text().toStdString();
  message_.body = MailBody(setup_.programLine, noteChanged_ ? note_->toPlainText().toStdString() : std::string());
  if (message_.receiptRequested) message_.receiptAddress = LocalMailAddress();
  for (const FileListNode* node = setup_.attachments->first(); node; node = node->pNext)
    message_.attachments.push_back({node->szPath, FileNamePart(node->szPath)});

  run_ = std::make_unique<WorkerRun>(kRowsDelay);
  // Connected before Start(), so that even a run that ends at once is noticed.
  connect(run_.get(), &WorkerRun::ended, this, &SendMailDialog::OnSent);
  // The run gets 1 for success and 0 for failure; the exact code stays in sendResult_ for OnSent
  // to report.
  const bool created = run_->Create([this] {
    sendResult_ = SendMail(setup_.system, message_);
    return sendResult_ == 0 ? 1 : 0;
  });
  // Without a worker, ended will not call OnSent, so the failure is reported here. Dropping run_
  // first makes sending() false and leaves the dialog ready for another try.
  if (!created) {
    run_.reset();
    ReportFailure(panel_->owner(), kMsgMailSend, kOnSend, {Arg(long{EAGAIN})});
    return;
  }
  // Override cursors stack in Qt, so this one is set after the last early return and taken off
  // once, in OnSent.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  run_->Start();
  // Must follow Start(), because the buttons are disabled according to sending().
  Refresh();
}

void SendMailDialog::OnSent() {
  // The cursor and buttons are restored before any message is shown. After a failure the dialog
  // stays open with its fields intact, so the user can send again.
  QApplication::restoreOverrideCursor();
  Refresh();
  if (sendResult_ != 0) {
    ReportFailure(panel_->owner(), kMsgMailSend, kOnSend, {Arg(long{sendResult_})});
    return;
  }
  const std::string subject = message_.subject ? *message_.subject : std::string("No Subject");
  const std::string text = FormatText(MessageText(kMsgMailSent), {Arg(subject)});
  if (setup_.log) AddMsgToLog(panel_->owner(), setup_.log, text);
  panel_->owner()->ShowInfo(kOnSend, text);
  accept();
}

void SendMailDialog::Refresh() {
  const bool idle = !sending();
  // The text fields stay editable during sending; message_ was filled before the run started, so
  // later typing does not reach it.
  for (QWidget* w : {static_cast<QWidget*>(toButton_), static_cast<QWidget*>(ccButton_),
                     static_cast<QWidget*>(send_), static_cast<QWidget*>(cancel_)})
    w->setEnabled(idle);
}

void SendMailDialog::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("To ..."), toButton_);
  AddButtonEntry(menu, QStringLiteral("CC ..."), ccButton_);
  AddButtonEntry(menu, QStringLiteral("Cancel"), cancel_);
  AddButtonEntry(menu, QStringLiteral("Send"), send_);
}

int RunSendMailDialog(QWidget* owner, MailDialogSetup setup) {
  // The result 0 stands for a dialog that was not shown as well as for one that was cancelled.
  if (!setup.system.available() || !setup.attachments) return 0;
  SendMailDialog dialog(owner, std::move(setup));
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace tessaro::ui
