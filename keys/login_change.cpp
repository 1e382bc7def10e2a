/*
 * Changes the login password and re-enciphers the stored default keys under it.
 * ChangeLoginPassword first makes all its checks, which change nothing, then logs the old keys,
 * rekeys, and logs the new ones. The caller's protection key is replaced only after the rekeying
 * has succeeded.
 */
#include "keys/login_change.h"

#include <string>

#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "keys/password_policy.h"
#include "keys/stored_key_store.h"
#include "log/log_file.h"
#include "platform/errors.h"
#include "platform/file_time_text.h"
#include "platform/locale_date.h"
#include "platform/report.h"
#include "platform/ui_sink.h"
#include "resources/message_ids.h"
#include "settings/registry_store.h"
#include "settings/stored_keys.h"
#include "settings/stored_login.h"

namespace tessaro {
namespace {

constexpr std::string_view kOperation = "OnChange()";

// Returns ShowFailure's result, so a check can report, set the focus and leave in one statement.
int Refuse(UiSink* owner, int messageId, LoginChangeField field, LoginChangeField* focus) {
  *focus = field;
  return ShowFailure(owner, messageId, kOperation);
}

void AppendLine(UiSink* owner, LogWorkFile* log, std::string_view line) {
  if (log) AddMsgToLog(owner, log, line);
}

}  // namespace

std::string LoginChangeTimeStamp(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  CalendarTime ct;
  // The tm structure counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  ct.year = tm.tm_year + 1900;
  ct.month = tm.tm_mon + 1;
  ct.day = tm.tm_mday;
  ct.hour = tm.tm_hour;
  ct.minute = tm.tm_min;
  ct.second = tm.tm_sec;
  return FormatDateText(ct, LocaleDateOrder(), LocaleDateSeparator()) + " , " +
         FormatTimeText(ct, LocaleTimeSeparator());
}

int ChangeLoginPassword(UiSink* owner, LogWorkFile* log, const LoginPasswordChange& change, SecretBuffer* protectionKey,
                        LoginChangeField* focus, std::time_t now) {
  *focus = LoginChangeField::None;
  StoredLogin stored;
  {
    RegKey key;
    if (!OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Read)) return 0;
    if (!ReadStoredLogin(owner, key, &stored)) return 0;
  }
  const SecretBuffer oldPassword = MakeRunningLoginPassword(change.oldPassword);
  // The old password is tested before the new one is looked at, so with several mistakes this one
  // is reported first.
  if (!OpenStoredLogin(oldPassword, stored))
    return Refuse(owner, kMsgWrongLoginKey, LoginChangeField::OldPassword, focus);
  if (!CheckPasswordPolicy(owner, change.newPassword, change.rules, kOperation)) {
    *focus = LoginChangeField::NewPassword;
    return 0;
  }
  // Compares the texts as LoginPasswordText gives them, not the raw input.
  if (LoginPasswordText(change.newPassword) != LoginPasswordText(change.confirmation))
    return Refuse(owner, kMsgNotTheSame, LoginChangeField::Confirmation, focus);

  AppendLine(owner, log, FormatMessage(kMsgAboutChangingLogin, {Arg(LoginChangeTimeStamp(now))}));
  AppendLine(owner, log, "Old keys:");
  // A failure here ends the change while the old password and keys are still in force.
  if (!LogStoredKeys(owner, log)) return 0;
  const SecretBuffer newPassword = MakeRunningLoginPassword(change.newPassword);
  // A local result keeps `*protectionKey` valid for the old keys if the rekeying fails.
  SecretBuffer newKey;
  if (!RekeyStoredKeys(owner, newPassword, oldPassword, &newKey)) return 0;
  *protectionKey = std::move(newKey);
  AppendLine(owner, log, "New keys:");
  // The result is ignored because the new password already applies; a failed log entry must not
  // make the change look failed.
  LogStoredKeys(owner, log);
  if (owner) owner->ShowInfo("Info", MessageText(kMsgLoginChanged));
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
