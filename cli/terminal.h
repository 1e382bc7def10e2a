#pragma once
// The user's terminal (/dev/tty), where questions and key prompts go, so that they work while standard
// input and output carry data or are redirected. Without a controlling terminal nothing can be asked.

#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/secure_wipe.h"

namespace tessaro::cli {

class Terminal {
 public:
  Terminal();
  bool available() const { return tty_.IsOpen(); }

  void Write(std::string_view text);
  // One line typed by the user, without its line end; nothing at the end of input or without a terminal.
  std::optional<std::string> ReadLine();
  // Shows `prompt` and reads a line without echoing what is typed (the echo setting is restored on
  // every path). Echo goes off before the prompt appears, so nothing typed after it is lost or shown.
  std::optional<SecretBuffer> ReadSecretLine(std::string_view prompt);

 private:
  std::optional<SecretBuffer> ReadRawLine();
  File tty_;
};

}  // namespace tessaro::cli
