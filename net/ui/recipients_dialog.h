#pragma once
// "Recipients": the program's own address book call behind the mail dialog's "To..." and "Cc...":
// one recipient per line ("Name <address>" or an address) in a To and a Cc field.

#include <vector>

#include "net/mail_address.h"
#include "widgets/tessaro_dialog.h"

class QPlainTextEdit;

namespace tessaro::ui {

class RecipientsDialog : public TessaroDialog {
  Q_OBJECT
 public:
  RecipientsDialog(QWidget* owner, const std::vector<MailRecipient>& current);

  // After OK: every recipient of both fields.
  const std::vector<MailRecipient>& recipients() const { return recipients_; }

  void accept() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  QPlainTextEdit* to_;
  QPlainTextEdit* cc_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::vector<MailRecipient> recipients_;
};

// "Name <address>", or the address alone when the name is the address.
QString RecipientLine(const MailRecipient& recipient);

}  // namespace tessaro::ui
