/*
 * Builds one failure text from a message number and its arguments, then passes it to the log, the
 * owner's window and LastErrorCode. ReportFailure and ShowFailure differ only in whether Fail
 * logs; both return 0, so a caller can report and fail in one statement.
 */
#include "platform/report.h"

#include <mutex>
#include <vector>

#include "platform/errors.h"
#include "platform/ui_sink.h"

namespace tessaro {
namespace {

// Built on first use, so logging works even while statics of other files are being initialised.
std::mutex& WriterMutex() {
  static std::mutex m;
  return m;
}

FailureLogWriter& Writer() {
  static FailureLogWriter w;
  return w;
}

int Fail(UiSink* owner, int messageId, std::string_view operation, std::initializer_list<MessageArg> args, bool log) {
  std::string text = FailureText(messageId, operation, args);
  if (log) LogFailureLine(text);
  if (owner) owner->ShowError(operation, text);
  LastErrorCode = static_cast<uint32_t>(messageId);
  return 0;
}

}  // namespace

void SetFailureLogWriter(FailureLogWriter writer) {
  std::lock_guard lock(WriterMutex());
  Writer() = std::move(writer);
}

void LogFailureLine(std::string_view line) {
  // Held while the writer runs, which keeps lines of several threads apart. The writer must not
  // call this function or SetFailureLogWriter, since std::mutex is not recursive.
  std::lock_guard lock(WriterMutex());
  if (Writer()) Writer()(line);
}

std::string FailureText(int messageId, std::string_view operation, std::initializer_list<MessageArg> args) {
  std::vector<MessageArg> all;
  all.reserve(args.size() + 1);
  // The operation is the first argument of every message, so the caller's arguments start at the
  // second.
  all.emplace_back(operation);
  all.insert(all.end(), args.begin(), args.end());
  return FormatText(MessageText(messageId), all);
}

int ReportFailure(UiSink* owner, int messageId, std::string_view operation, std::initializer_list<MessageArg> args) {
  return Fail(owner, messageId, operation, args, true);
}

int ShowFailure(UiSink* owner, int messageId, std::string_view operation, std::initializer_list<MessageArg> args) {
  return Fail(owner, messageId, operation, args, false);
}

}  // namespace tessaro
