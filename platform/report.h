#pragma once
// The failure convention: a failing operation formats its numbered message with its own name first,
// appends it to the program log when one is open, shows it in an error box captioned with that name,
// sets LastErrorCode and returns 0.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "resources/messages.h"

namespace tessaro {

class UiSink;

// Where failure messages are logged while the program log is open. The log installs a writer when it
// opens and removes it when it closes; without one nothing is logged.
using FailureLogWriter = std::function<void(std::string_view line)>;
void SetFailureLogWriter(FailureLogWriter writer);
void LogFailureLine(std::string_view line);

// Logged and shown. `operation` is the caption, for example "encode()"; `args` follow it in the text.
// Returns 0 so that callers can `return ReportFailure(...)`.
int ReportFailure(UiSink* owner, int messageId, std::string_view operation,
                  std::initializer_list<MessageArg> args = {});

// Shown but not logged.
int ShowFailure(UiSink* owner, int messageId, std::string_view operation, std::initializer_list<MessageArg> args = {});

// The formatted text alone, for callers that route it elsewhere (thread failures go to a list box).
std::string FailureText(int messageId, std::string_view operation, std::initializer_list<MessageArg> args);

}  // namespace tessaro
