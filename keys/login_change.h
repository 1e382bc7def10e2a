#pragma once
// " Change " of the Login settings page: replaces the login password. The stored keys are re-protected
// under the new password and the new verifier written in one step (settings/stored_key_store.h); the
// program log records the stored (protected) keys before and after. The change needs no login and
// does not change the logged-in state or the running default keys.

#include <ctime>
#include <string_view>

#include "platform/secure_wipe.h"
#include "settings/settings_record.h"

namespace tessaro {

class UiSink;
struct LogWorkFile;

struct LoginPasswordChange {
  std::string_view oldPassword;  // as typed; cut to 32 characters
  std::string_view newPassword;
  std::string_view confirmation;
  PasswordPolicy rules;  // the page's rule values as shown, not yet applied
};

// The field a failed change puts the focus on.
enum class LoginChangeField { None, OldPassword, NewPassword, Confirmation };

// Runs the change. Refusals are shown captioned "OnChange()": a wrong old password ("Wrong Login
// Key"), a new password that breaks `rules` (2568, 2572) or differs from its confirmation (2569); each
// sets `*focus` and changes nothing. Registry failures show their own messages. After "%s : About
// changing the login key" (with the time stamp of `now`), "Old keys:" and the stored keys in `log`,
// the keys are re-protected under a new salted login; then its key becomes the running
// `*protectionKey`, "New keys:" and the stored keys are logged, and "Login key change successfully" is
// shown captioned "Info". 1 on success. A store of the old form is verified the old way and written in
// the salted form.
int ChangeLoginPassword(UiSink* owner, LogWorkFile* log, const LoginPasswordChange& change, SecretBuffer* protectionKey,
                        LoginChangeField* focus, std::time_t now = std::time(nullptr));

// The time stamp of that log line: the user's short date, " , ", and the 24-hour local time.
std::string LoginChangeTimeStamp(std::time_t when);

}  // namespace tessaro
