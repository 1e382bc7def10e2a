#pragma once
// The owner the command line gives the engine: errors and progress lines go to standard error, the
// confirmation questions are asked on the terminal. A question that nobody can answer (no terminal)
// is an error: it is reported, the job is asked to stop, and the command fails.

#include <cstdio>
#include <string>

#include "cli/terminal.h"
#include "platform/confirmations.h"
#include "platform/ui_sink.h"

namespace tessaro::cli {

class TerminalSink : public UiSink, public ConfirmationOwner {
 public:
  // `quiet` silences progress lines and information; errors are always written.
  TerminalSink(std::FILE* errors, Terminal* terminal, bool quiet)
      : errors_(errors), terminal_(terminal), quiet_(quiet) {}

  void ShowError(std::string_view caption, std::string_view text) override;
  void ShowInfo(std::string_view caption, std::string_view text) override;
  Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override;
  void SetControlText(int, std::string_view) override {}
  void AppendProgressLine(std::string_view line) override;
  // Written also when quiet, and counted as an error.
  void AppendProblemLine(std::string_view line) override;
  // "tessaro-cli: warning: <line>", written also when quiet; not an error.
  void AppendWarningLine(std::string_view line) override;

  int ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) override;
  int ConfirmItemReplace(ItemReplaceQuestion& question) override;
  int ConfirmFileOverwrite(FileOverwriteQuestion& question) override;
  int ConfirmItemWipe(ItemWipeQuestion& question) override;
  int ConfirmCancel(CancelQuestion& question) override;

  // Writes "tessaro-cli: <text>" to standard error.
  void Error(std::string_view text);
  // True once an error was shown or a question could not be asked; how many times that happened.
  bool failed() const { return errorCount_ > 0; }
  size_t errorCount() const { return errorCount_; }

 private:
  // The letter the user typed, among `choices` (lower case, or upper case for "from now on"); 0 when
  // nobody can answer, after reporting that `question` needs `option`.
  char Choose(std::string_view prompt, std::string_view choices, std::string_view question, std::string_view option);

  std::FILE* errors_;
  Terminal* terminal_;
  bool quiet_;
  size_t errorCount_ = 0;
};

}  // namespace tessaro::cli
