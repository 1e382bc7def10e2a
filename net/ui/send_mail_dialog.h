#pragma once
// "Send item(s) via electronic Mail" (dialog 385): recipients, subject, note and the attachment list
// (the files the encryption jobs wrote), sent through the mail system chosen at start-up. The message
// is handed over on a worker thread so that the window stays live.

#include <memory>
#include <string>
#include <vector>

#include "net/mail_message.h"
#include "net/mail_system.h"
#include "widgets/tessaro_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tessaro {
class FileList;
struct LogWorkFile;
}  // namespace tessaro

namespace tessaro::ui {

class FileListPanel;
class WorkerRun;

struct MailDialogSetup {
  FileList* attachments = nullptr;   // MailFileList
  LogWorkFile* log = nullptr;        // the program log (may be null)
  MailSystem system;                 // how the message leaves
  std::string programLine;           // the program's name and version line, for the body
};

class SendMailDialog : public TessaroDialog {
  Q_OBJECT
 public:
  SendMailDialog(QWidget* owner, MailDialogSetup setup);
  ~SendMailDialog() override;

  FileListPanel* attachmentPanel() const { return panel_; }
  bool sending() const;

  void reject() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  // Resolves the names typed in To and Cc into recipients_; false when a name could not be resolved.
  bool ResolveTypedNames();
  void OnToCc();
  void OnSend();
  void OnSent();
  void RewriteFields();
  void Refresh();

  MailDialogSetup setup_;
  QLineEdit* to_;
  QLineEdit* cc_;
  QLineEdit* subject_;
  QPlainTextEdit* note_;
  QCheckBox* receipt_;
  FileListPanel* panel_;
  QLabel* way_;
  QPushButton* toButton_;
  QPushButton* ccButton_;
  QPushButton* cancel_;
  QPushButton* send_;
  bool subjectChanged_ = false;
  bool noteChanged_ = false;
  std::vector<MailRecipient> recipients_;
  MailMessage message_;  // what the worker hands over
  int sendResult_ = 0;
  std::unique_ptr<WorkerRun> run_;  // after what the worker uses
};

// Shows the dialog modally; nothing shows when mail is unavailable. 1 when a message was sent.
int RunSendMailDialog(QWidget* owner, MailDialogSetup setup);

}  // namespace tessaro::ui
