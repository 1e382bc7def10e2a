#include "selection/filter_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr size_t kCrcLineLength = 13;  // "CRC=" + 8 hex digits + "\n"
constexpr size_t kMaxBodyLength = 2048;
// The pattern field holds 260 characters with its terminating zero. Keeping no more also keeps every
// saved body below kMaxBodyLength, so that a filter that was loaded can be saved and loaded again.
constexpr size_t kMaxPatternLength = 259;

std::string Line(const char* key, long long value) { return key + std::to_string(value) + "\n"; }

std::string DateLine(const char* key, const SystemTime& st) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%4d%02d%02d\n", key, st.wYear, st.wMonth, st.wDay);
  return buf;
}

long long Signed(uint32_t v) { return static_cast<int32_t>(v); }

uint32_t BodyCrc(std::string_view body) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

// Reads the body the way it is written; white space between the parts matches any amount of it.
class BodyReader {
 public:
  explicit BodyReader(std::string_view text) : text_(text) {}

  bool Key(std::string_view key) {
    SkipSpace();
    if (text_.substr(pos_, key.size()) != key) return false;
    pos_ += key.size();
    return true;
  }

  // A decimal number with an optional sign, kept modulo 2^32 as a 32-bit field holds it.
  bool Number(std::string_view key, uint32_t* out) {
    if (!Key(key)) return false;
    SkipSpace();
    const bool negative = pos_ < text_.size() && text_[pos_] == '-';
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    uint32_t value = 0;
    if (!Digits(64, &value)) return false;
    *out = negative ? 0u - value : value;
    return true;
  }

  // The rest of the line, blanks included, at most `max` characters of it. CRs before the line feed
  // are not part of it: a text saved with one at its end would otherwise lose it when read back.
  bool Text(std::string_view key, size_t max, std::string* out) {
    if (!Key(key)) return false;
    const size_t end = std::min(text_.find('\n', pos_), text_.size());
    std::string_view value = text_.substr(pos_, end - pos_);
    value = value.substr(0, max);
    while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    out->assign(value);
    pos_ = end;
    return true;
  }

  // Up to four digits of year, then two of month and two of day; sets only those three fields.
  bool Date(std::string_view key, SystemTime* st) {
    if (!Key(key)) return false;
    uint32_t year = 0, month = 0, day = 0;
    if (!PaddedDate(&year, &month, &day)) {
      SkipSpace();
      if (!Digits(4, &year) || !Digits(2, &month) || !Digits(2, &day)) return false;
    }
    st->wYear = static_cast<uint16_t>(year);
    st->wMonth = static_cast<uint16_t>(month);
    st->wDay = static_cast<uint16_t>(day);
    return true;
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || (text_[pos_] >= '\t' && text_[pos_] <= '\r'))) ++pos_;
  }

  // A year below 1000 is written right-aligned in four places ("  990101"); the blanks belong to the
  // date, and skipping them as white space would read "9901" as the year. Reads such a field of
  // exactly eight characters; false, reading nothing, for any other text.
  bool PaddedDate(uint32_t* year, uint32_t* month, uint32_t* day) {
    const std::string_view field = text_.substr(pos_, 8);
    const size_t first = field.find_first_not_of(' ');
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (field.size() != 8 || first == 0 || first > 3) return false;
    if (!std::all_of(field.begin() + static_cast<ptrdiff_t>(first), field.end(), isDigit)) return false;
    if (pos_ + 8 < text_.size() && isDigit(text_[pos_ + 8])) return false;
    pos_ += first;
    return Digits(4 - first, year) && Digits(2, month) && Digits(2, day);
  }

  // At least one and at most `max` digits.
  bool Digits(size_t max, uint32_t* out) {
    size_t n = 0;
    uint32_t value = 0;
    while (n < max && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + static_cast<uint32_t>(text_[pos_] - '0');
      ++pos_;
      ++n;
    }
    *out = value;
    return n > 0;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::string FilterFileBody(const FilterSet& s) {
  std::string body = "[Name]\n";
  body += Line("fAll=", Signed(s.name.fAll));
  body += "pszName=" + s.name.pszName + "\n";
  body += Line("fCase=", Signed(s.name.fCase));
  body += Line("fSubFolder=", Signed(s.name.fSubFolder));
  body += "[Date]\n";
  body += Line("fAll=", Signed(s.date.fAll));
  body += Line("nType=", Signed(s.date.nType));
  body += DateLine("stFrom=", s.date.stFrom);
  body += DateLine("stTo=", s.date.stTo);
  body += Line("nMonth=", Signed(s.date.nMonth));
  body += Line("nDay=", Signed(s.date.nDay));
  body += "[Size]\n";
  body += Line("fAll=", Signed(s.size.fAll));
  body += Line("nType=", Signed(s.size.nType));
  body += Line("dwMin=", s.size.dwMin);
  body += Line("dwMax=", s.size.dwMax);
  body += Line("dwAtLeast=", s.size.dwAtLeast);
  body += Line("dwAtMost=", s.size.dwAtMost);
  body += "[Attrib]\n";
  body += Line("fAll=", Signed(s.attrib.fAll));
  body += Line("dwAttrib=", Signed(s.attrib.dwAttrib));
  body += Line("fExact=", Signed(s.attrib.fExact));
  return body;
}

void ParseFilterFileBody(std::string_view body, FilterSet& s) {
  BodyReader r(body);
  // Each step reads one line into its field; the first line that does not match ends the parse.
  r.Key("[Name]") && r.Number("fAll=", &s.name.fAll) && r.Text("pszName=", kMaxPatternLength, &s.name.pszName) &&
      r.Number("fCase=", &s.name.fCase) && r.Number("fSubFolder=", &s.name.fSubFolder) && r.Key("[Date]") &&
      r.Number("fAll=", &s.date.fAll) && r.Number("nType=", &s.date.nType) && r.Date("stFrom=", &s.date.stFrom) &&
      r.Date("stTo=", &s.date.stTo) && r.Number("nMonth=", &s.date.nMonth) && r.Number("nDay=", &s.date.nDay) &&
      r.Key("[Size]") && r.Number("fAll=", &s.size.fAll) && r.Number("nType=", &s.size.nType) &&
      r.Number("dwMin=", &s.size.dwMin) && r.Number("dwMax=", &s.size.dwMax) &&
      r.Number("dwAtLeast=", &s.size.dwAtLeast) && r.Number("dwAtMost=", &s.size.dwAtMost) && r.Key("[Attrib]") &&
      r.Number("fAll=", &s.attrib.fAll) && r.Number("dwAttrib=", &s.attrib.dwAttrib) &&
      r.Number("fExact=", &s.attrib.fExact);
}

int SaveFilterToFile(UiSink* owner, const std::string& fileName, const FilterSet& set) {
  constexpr std::string_view kOp = "SaveFilterToFile()";
  const std::string body = FilterFileBody(set);
  char crcLine[kCrcLineLength + 1];
  std::snprintf(crcLine, sizeof crcLine, "CRC=%08x\n", BodyCrc(body));
  // Written beside an existing filter file and renamed over it, so a failed save keeps the old one.
  ReplacementFile out;
  if (!out.Open(fileName, 0644))
    return ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(fileName), Arg(SystemErrorNumber())});
  if (!out.file().Write(crcLine, kCrcLineLength)) {
    return ReportFailure(owner, kMsgWrite, kOp,
                         {Arg(static_cast<unsigned long>(kCrcLineLength)), Arg(SystemErrorNumber())});
  }
  if (!out.file().Write(body.data(), body.size())) {
    return ReportFailure(owner, kMsgWrite, kOp,
                         {Arg(static_cast<unsigned long>(body.size())), Arg(SystemErrorNumber())});
  }
  if (!out.Commit()) return ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(fileName), Arg(SystemErrorNumber())});
  return 1;
}

int LoadFilterFromFile(UiSink* owner, const std::string& fileName, FilterSet& set) {
  constexpr std::string_view kOp = "LoadFilterFromFile()";
  File in;
  if (!in.Open(fileName, File::Mode::Read)) {
    return ReportFailure(owner, kMsgOpenRead, kOp, {Arg(fileName), Arg(SystemErrorNumber())});
  }
  char header[kCrcLineLength];
  if (!in.ReadExact(header, sizeof header)) {
    return ReportFailure(owner, kMsgRead, kOp,
                         {Arg(static_cast<unsigned long>(kCrcLineLength)), Arg(SystemErrorNumber())});
  }
  std::string body(kMaxBodyLength, '\0');
  const ptrdiff_t n = in.Read(body.data(), body.size());
  if (n < 0) {
    return ReportFailure(owner, kMsgRead, kOp,
                         {Arg(static_cast<unsigned long>(kMaxBodyLength)), Arg(SystemErrorNumber())});
  }
  body.resize(static_cast<size_t>(n));
  in.Close();
  // "CRC=" and hexadecimal digits; a header without them cannot vouch for any body.
  unsigned stored = 0;
  const std::string headerText(header, sizeof header);
  const bool hasCrc = std::sscanf(headerText.c_str(), "CRC=%x", &stored) == 1;
  const uint32_t computed = BodyCrc(body);
  if (!hasCrc || computed != stored) {
    return ReportFailure(
        owner, kMsgCrcError, kOp,
        {Arg(static_cast<unsigned long>(computed)), Arg(static_cast<unsigned long>(stored)), Arg(fileName)});
  }
  FilterSet loaded = set;
  ParseFilterFileBody(body, loaded);
  set = std::move(loaded);
  return 1;
}

}  // namespace tessaro
