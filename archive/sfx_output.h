#pragma once
// Self-extracting output: the stored extractor program written out, and the name such an output gets.
// A self-extracting archive is the extractor (SfxStubSize bytes) followed by a plain archive.

#include <string>

namespace tessaro {

class UiSink;

// Creates or replaces the file at `path` with the stored extractor, still gzip-compressed. The number
// of bytes written on success; 0 with LastErrorCode set otherwise, logged and shown captioned
// "write_sfx()": 2000 (cannot be created), 2001 (short or failed write), 2615 (this build has no
// extractor).
int write_sfx(UiSink* window, const std::string& path);

// The name of a self-extracting output: `path` with ".exe" appended unless its extension already is
// ".exe" in any case ("report.EXE" stays, "report.ksv98" becomes "report.ksv98.exe").
std::string WithSfxExtension(const std::string& path);

}  // namespace tessaro
