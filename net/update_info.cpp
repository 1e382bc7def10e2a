#include "net/update_info.h"

#include <limits>

#include "net/bounded_read.h"
#include "platform/errors.h"

namespace tessaro {

namespace {

// The lines of a valid file; the first counts them all.
constexpr uint32_t kValueCount = 6;

// Reads the lines of the file one by one; every step fails on anything but the exact form.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  // "key=" and the rest of the line, which must not be empty.
  bool Value(std::string_view key, std::string_view& value) {
    std::string_view line;
    if (!NextLine(line) || line.substr(0, key.size()) != key) return false;
    value = line.substr(key.size());
    return !value.empty();
  }

  // A line "<key>=<word>" with a key of word characters other than "=".
  bool AnyKeyWord() {
    std::string_view line;
    if (!NextLine(line)) return false;
    const size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, equals);
    return IsWord(key) && IsWord(line.substr(equals + 1));
  }

  // Only blank lines are left.
  bool AtEnd() {
    for (char c : rest_)
      if (c != '\r' && c != '\n') return false;
    return true;
  }

  // One or more printable ASCII characters other than the blank.
  static bool IsWord(std::string_view s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
      if (c <= 0x20 || c >= 0x7f) return false;
    return true;
  }

  // Decimal digits that fit 32 bits.
  static bool IsNumber(std::string_view s, uint32_t& value) {
    if (s.empty()) return false;
    uint64_t v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint64_t>(c - '0');
      if (v > std::numeric_limits<uint32_t>::max()) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
  }

 private:
  // The next line without its LF or CR LF; the last line may lack one. A lone CR is a character of
  // the line, which no value admits.
  bool NextLine(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

  std::string_view rest_;
};

bool IsAddress(std::string_view s) { return LineReader::IsWord(s) && s.size() <= kUpdateAddressMaxLength; }

}  // namespace

bool ParseUpdateInfo(std::string_view text, UpdateInfo& info) {
  info = UpdateInfo();
  LineReader r(text);
  std::string_view entries, news, inst, version, date;
  UpdateInfo read;
  uint32_t count = 0;
  const bool valid = r.Value("Entries=", entries) && LineReader::IsNumber(entries, count) && count == kValueCount &&
                     r.AnyKeyWord() && r.Value("News=", news) && IsAddress(news) && r.Value("Inst=", inst) &&
                     IsAddress(inst) && r.Value("Version=", version) &&
                     LineReader::IsNumber(version, read.dwVersion) && r.Value("Date=", date) &&
                     LineReader::IsNumber(date, read.dwDate) && r.AtEnd();
  if (!valid) return false;
  read.szNewsUrl = news;
  read.szInstUrl = inst;
  info = std::move(read);
  return true;
}

std::string FormatUpdateInfo(const UpdateInfo& info, std::string_view unusedKey, std::string_view unusedWord) {
  std::string text = "Entries=" + std::to_string(kValueCount) + "\r\n";
  text.append(unusedKey).append("=").append(unusedWord).append("\r\n");
  text += "News=" + info.szNewsUrl + "\r\n";
  text += "Inst=" + info.szInstUrl + "\r\n";
  text += "Version=" + std::to_string(info.dwVersion) + "\r\n";
  text += "Date=" + std::to_string(info.dwDate) + "\r\n";
  return text;
}

int ReadInetFile(UiSink* owner, const std::string& fileName, UpdateInfo& info) {
  info = UpdateInfo();
  // One byte more than the limit tells a file that is too long from one that fills it.
  std::string text;
  if (!ReadFileStart(owner, "ReadInetFile()", fileName, kUpdateInfoMaxBytes + 1, kUpdateInfoMaxBytes, text))
    return 0;
  LastErrorCode = 0;
  if (text.size() > kUpdateInfoMaxBytes) return 0;
  return ParseUpdateInfo(text, info) ? 1 : 0;
}

}  // namespace tessaro
