/*
 * Writes the stored extractor to a new file and derives the file name of a self-extracting output.
 * The two functions do not call each other, so a caller that wants the extension applies it before
 * writing.
 */
#include "archive/sfx_output.h"

#include "archive/output_file.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "resources/messages.h"
#include "resources/stored_extractor.h"

namespace tessaro {

int write_sfx(UiSink* window, const std::string& path) {
  constexpr std::string_view kOp = "write_sfx()";
  const std::span<const uint8_t> stored = StoredExtractor();
  if (stored.empty()) return ReportFailure(window, kMsgNoStoredExtractor, kOp);
  File out;
  if (!out.Open(path, File::Mode::Create, NewFileMode()))
    return ReportFailure(window, kMsgCreateFileWrite, kOp, {Arg(path), Arg(SystemErrorNumber())});
  const auto size = static_cast<unsigned long>(stored.size());
  if (!out.Write(stored.data(), stored.size()))
    return ReportFailure(window, kMsgWrite, kOp, {Arg(size), Arg(static_cast<long>(out.error()))});
  // Closing is checked too, since the system may report a delayed write error no earlier than
  // here.
  if (!out.Close()) return ReportFailure(window, kMsgWrite, kOp, {Arg(size), Arg(static_cast<long>(out.error()))});
  LastErrorCode = 0;
  return static_cast<int>(stored.size());
}

std::string WithSfxExtension(const std::string& path) {
  const std::string_view ext = FindExtension(path);
  // The length test turns a match at the start into equality; ".exe2" would pass otherwise.
  if (ext.size() == 4 && FindTextNoCase(ext, ".exe") == 0) return path;
  return path + ".exe";
}

}  // namespace tessaro
