#pragma once
// Collects the failure lines that would go to the program log while it is alive, and resets
// LastErrorCode afterwards so that one test's failure code does not leak into the next.

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/report.h"

namespace tessaro::test {

class LogCapture {
 public:
  LogCapture() {
    SetFailureLogWriter([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() {
    SetFailureLogWriter(nullptr);
    LastErrorCode = 0;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;
};

}  // namespace tessaro::test
