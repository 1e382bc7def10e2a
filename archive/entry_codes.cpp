#include "archive/entry_codes.h"

#include "platform/report.h"
#include "platform/ui_sink.h"

namespace tessaro {
namespace {

// A skipped entry is shown, not logged, and leaves LastErrorCode as it was.
int ShowSkipNotice(UiSink* owner, int messageId, std::string_view operation, std::string_view entryName) {
  if (owner) owner->ShowError(operation, FailureText(messageId, operation, {Arg(entryName)}));
  return 0;
}

}  // namespace

int ValidEncryptionType(UiSink* owner, std::string_view entryName, uint32_t code) {
  if (code <= 6) return 1;
  return ShowSkipNotice(owner, kMsgUnknownEncryption, "ValidEncryptionType()", entryName);
}

int ValidCompressionType(UiSink* owner, std::string_view entryName, uint32_t code) {
  if (code <= 1) return 1;
  return ShowSkipNotice(owner, kMsgUnknownCompression, "ValidCompressionType()", entryName);
}

}  // namespace tessaro
