#pragma once
// How this machine sends mail: a sendmail-compatible program ("sendmail -t -oi", its path a setting,
// else found on PATH or in /usr/sbin), or, without one, the desktop's mail client through xdg-email.
// Mail counts as available when either exists; the choice is made once at start-up.

#include <string>

#include "net/mail_message.h"

namespace tessaro {

struct MailSystem {
  enum class Kind { None, Sendmail, MailClient };
  Kind kind = Kind::None;
  std::string program;  // the program's full path
  bool available() const { return kind != Kind::None; }
};

// `sendmailSetting`: the configured program (empty: search PATH, then /usr/sbin and /usr/lib).
MailSystem FindMailSystem(const std::string& sendmailSetting);

// The choice made at start-up, for the dialogs.
MailSystem& CurrentMailSystem();

// An executable regular file named `name` in a folder of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

// Hands `message` over: to the sendmail program on its standard input, or to the mail client as
// arguments. Returns 0 on success, otherwise the program's exit status or an errno value (negative).
int SendMail(const MailSystem& system, const MailMessage& message);

}  // namespace tessaro
