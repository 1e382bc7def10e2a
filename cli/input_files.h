#pragma once
// The files a command works on: its operands with folders walked at every depth (as the wizards' Add
// Items does: folders whose names start with "." and this program's temporary files are left out),
// made absolute, in order and without repeats.

#include <optional>
#include <string>
#include <vector>

namespace tessaro::cli {

class TerminalSink;

// Nothing, after reporting each operand that does not exist, when one is missing.
std::optional<std::vector<std::string>> ExpandInputs(const std::vector<std::string>& operands, TerminalSink& sink);

// Says why `operand` gave no entries although nothing was reported: it does not exist, cannot be
// reached, is no file, or is a file of no known kind.
void ReportNoArchive(TerminalSink& sink, const std::string& operand);

// `path` made absolute against the current folder, "." and ".." resolved; symbolic links are kept.
std::string AbsolutePath(const std::string& path);

}  // namespace tessaro::cli
