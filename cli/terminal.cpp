#include "cli/terminal.h"

#include <termios.h>
#include <unistd.h>

#include "platform/secure_wipe.h"

namespace tessaro::cli {
namespace {

// Longest line read from the terminal; the buffer never grows, so no copy of a key is left behind.
constexpr size_t kMaxLine = 4096;

// Switches the terminal's echo off and back on when it goes out of scope.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    quiet.c_lflag |= ICANON;
    active_ = tcsetattr(fd_, TCSANOW, &quiet) == 0;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSANOW, &saved_);
  }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace

Terminal::Terminal() { tty_.Open("/dev/tty", File::Mode::ReadWrite); }

void Terminal::Write(std::string_view text) {
  if (available()) tty_.Write(text.data(), text.size());
}

std::optional<SecretBuffer> Terminal::ReadRawLine() {
  if (!available()) return std::nullopt;
  std::string line;
  line.reserve(kMaxLine);
  char c = 0;
  bool any = false;
  while (tty_.Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    if (c != '\r' && line.size() < kMaxLine) line.push_back(c);
  }
  SecureWipe(&c, 1);
  SecretBuffer text(line);
  SecureWipe(line.data(), line.size());
  if (!any) return std::nullopt;
  return text;
}

std::optional<std::string> Terminal::ReadLine() {
  std::optional<SecretBuffer> line = ReadRawLine();
  if (!line) return std::nullopt;
  return std::string(line->view());
}

std::optional<SecretBuffer> Terminal::ReadSecretLine(std::string_view prompt) {
  if (!available()) return std::nullopt;
  std::optional<SecretBuffer> line;
  {
    EchoOff echoOff(tty_.fd());
    Write(prompt);
    line = ReadRawLine();
  }
  Write("\n");
  return line;
}

}  // namespace tessaro::cli
