#pragma once
// The owner of an operation: what the engine talks to instead of a window. The GUI shows boxes and
// progress, the command line prints to stderr and asks on the terminal, tests record.

#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// Answers of a question box.
enum class Answer { Yes, No, Cancel, Ok };

// Which buttons a question box offers.
enum class Buttons { YesNo, YesNoCancel, OkCancel };

class UiSink {
 public:
  virtual ~UiSink() = default;

  // An error box with the operation's name as its caption.
  virtual void ShowError(std::string_view caption, std::string_view text) = 0;
  // An information box.
  virtual void ShowInfo(std::string_view caption, std::string_view text) = 0;
  // A question box; returns the button chosen (Cancel when nobody can answer).
  virtual Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) = 0;
  // Sets the text of a numbered control of the owner (progress texts such as "Input file").
  virtual void SetControlText(int controlId, std::string_view text) = 0;
  // Appends a line to the owner's progress list and selects it.
  virtual void AppendProgressLine(std::string_view line) = 0;
  // A progress line about an input left out or not done completely (a pipe skipped): the command
  // line shows it even when quiet and fails.
  virtual void AppendProblemLine(std::string_view line) { AppendProgressLine(line); }
  // A progress line the user must see although the job goes on (earlier copies of wiped data may
  // remain): the command line shows it as a warning even when quiet, without failing.
  virtual void AppendWarningLine(std::string_view line) { AppendProgressLine(line); }
  // Replaces the last line of the progress list (a stage's line completed with its result). Owners
  // whose list cannot change a line append it instead.
  virtual void ReplaceLastProgressLine(std::string_view line) { AppendProgressLine(line); }
  // Lets the owner handle pending events during a long loop on its own thread.
  virtual void PumpMessages() {}
};

}  // namespace tessaro
