#pragma once
// The user's terminal (/dev/tty), where questions and key prompts go, so that they work while standard
// input and output carry data or are redirected. Without a controlling terminal nothing can be asked.

#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/secret_text.h"

namespace tessaro::cli {

class Terminal {
 public:
  Terminal();
  bool available() const { return tty_.IsOpen(); }

  void Write(std::string_view text);
  // One line typed by the user, without its line end; nothing at the end of input or without a terminal.
  std::optional<std::string> ReadLine();
  // The same without echoing what is typed (the echo setting is restored on every path).
  std::optional<SecretText> ReadSecretLine();

 private:
  std::optional<SecretText> ReadRawLine();
  File tty_;
};

}  // namespace tessaro::cli
