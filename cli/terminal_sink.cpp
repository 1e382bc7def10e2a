/*
 * Turns the engine's messages into lines on the error stream and its questions into prompts on the
 * terminal. Errors and problem lines raise a counter that callers can read as a failure; progress
 * and information vanish when quiet. The confirmation methods build a prompt, pass it to Choose
 * with the letters they accept, and translate the letter into a return value, where 1 means go
 * ahead and 0 means leave it. Lasting answers are written back into the question object, so the
 * caller can stop asking.
 */
#include "cli/terminal_sink.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "archive/sfx_output.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace tessaro::cli {
namespace {

std::string Indented(std::string_view text) { return "  " + std::string(text) + "\n"; }

// The message with the system's text for its error number after the number: "errno 2" becomes
// "errno 2 (No such file or directory)". The numbered texts themselves stay as they are spelled.
std::string WithErrnoText(std::string_view text) {
  // Only the first "errno " in the text is looked at. For "errno 13: x" the digits end at offset
  // 8, and on Linux the result is "errno 13 (Permission denied): x".
  constexpr std::string_view kErrno = "errno ";
  const size_t at = text.find(kErrno);
  if (at == std::string_view::npos) return std::string(text);
  size_t end = at + kErrno.size();
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  // No digits follow the word, so there is no number to explain.
  if (end == at + kErrno.size()) return std::string(text);
  const int number = std::atoi(std::string(text.substr(at + kErrno.size(), end - at - kErrno.size())).c_str());
  // Zero stands for no error, and a system text such as "Success" would mislead in an error line.
  if (number <= 0) return std::string(text);
  return std::string(text.substr(0, end)) + " (" + std::strerror(number) + ")" + std::string(text.substr(end));
}

}  // namespace

// Flushed at once, so the line is out before the work goes on, even when the stream is a buffered
// file.
void TerminalSink::Error(std::string_view text) {
  ++errorCount_;
  const std::string line = WithErrnoText(text);
  std::fprintf(errors_, "tessaro-cli: %s\n", line.c_str());
  std::fflush(errors_);
}

// The caption is dropped; the program name in front takes its place.
void TerminalSink::ShowError(std::string_view, std::string_view text) { Error(text); }

void TerminalSink::ShowInfo(std::string_view, std::string_view text) {
  if (quiet_) return;
  std::fprintf(errors_, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void TerminalSink::AppendProgressLine(std::string_view line) {
  if (quiet_) return;
  std::fprintf(errors_, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Counts like Error, but the line is written as given, without the program name or the system's
// error text.
void TerminalSink::AppendProblemLine(std::string_view line) {
  ++errorCount_;
  std::fprintf(errors_, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(errors_);
}

// Leaves the counter alone, so a run with nothing but warnings does not make failed() true.
void TerminalSink::AppendWarningLine(std::string_view line) {
  std::fprintf(errors_, "tessaro-cli: warning: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(errors_);
}

char TerminalSink::Choose(std::string_view prompt, std::string_view choices, std::string_view question,
                          std::string_view option) {
  // Besides counting an error, this raises AbortRequested, so that a job running unattended stops
  // instead of meeting the same question for each item.
  if (!terminal_ || !terminal_->available()) {
    std::string text = "\"" + std::string(question) + "\" needs an answer, but there is no terminal to ask";
    if (!option.empty()) text += "; choose a rule with " + std::string(option);
    Error(text);
    AbortRequested = true;
    return 0;
  }
  for (;;) {
    terminal_->Write(prompt);
    const std::optional<std::string> line = terminal_->ReadLine();
    // End of input also gives 0, which the callers in this file take as their declining answer.
    if (!line) return 0;
    // An empty line or a whole word such as "yes" asks again; only a single character counts.
    if (line->size() != 1) continue;
    const char typed = (*line)[0];
    // The character as typed is tried first, so case matters where both cases are offered. With
    // "ysAN", "Y" becomes 'y' and "a" becomes 'A', and "n" becomes 'N', the lasting refusal; with
    // "ynA", "n" stays a plain no.
    for (char c : {typed, static_cast<char>(std::tolower(static_cast<unsigned char>(typed))),
                   static_cast<char>(std::toupper(static_cast<unsigned char>(typed)))}) {
      if (choices.find(c) != std::string_view::npos) return c;
    }
  }
}

Answer TerminalSink::Ask(std::string_view caption, std::string_view text, Buttons) {
  // Tested here so that a missing terminal is a quiet No; Choose would report an error and request
  // the abort.
  if (!terminal_ || !terminal_->available()) return Answer::No;
  std::string prompt = caption.empty() ? std::string() : std::string(caption) + ": ";
  prompt += std::string(text) + " [y]es, [n]o: ";
  return Choose(prompt, "yn", caption, "") == 'y' ? Answer::Yes : Answer::No;
}

// `path` and `facts` describe the name currently asked about and start with the one in the
// question. Each existing name the user enters replaces them and the question is put again, until
// a choice is final or the user cancels.
int TerminalSink::ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) {
  std::string path = question.outputPath;
  OutputFileFacts facts = question.facts;
  for (;;) {
    std::string prompt = "The given output file already exists:\n" + Indented(path) + Indented(facts.dateSizeLine) +
                         "Do you want to add the input files to this output file ?\n";
    prompt += facts.isArchive ? "[a]dd, [o]verwrite, [n]ew, [c]ancel: " : "[o]verwrite, [n]ew, [c]ancel: ";
    // 'a' is accepted only when the current file is an archive, since nothing can be added to
    // another kind of file.
    const char c = Choose(prompt, facts.isArchive ? "aonc" : "onc", "Output file already exists", "--on-existence");
    if (c == 'a' || c == 'o') {
      // A name chosen with "new" that exists can be added to or overwritten in its turn.
      answer->choice = c == 'a' ? OutputChoice::Add : OutputChoice::Overwrite;
      // Set only when the user moved to another name; otherwise the caller's own path stands.
      if (path != question.outputPath) answer->newPath = path;
      return 1;
    }
    // Covers cancel as well as the 0 of an unanswered question. Past this point the terminal is
    // known to exist, because Choose returned a typed letter.
    if (c != 'n') return 0;
    terminal_->Write("Please enter an output filename ! ");
    std::optional<std::string> chosen = terminal_->ReadLine();
    if (!chosen || chosen->empty()) continue;
    // The extension is added before the existence check, so the check sees the name that will
    // really be used.
    std::string newPath = question.convertToSfx ? WithSfxExtension(*chosen) : *chosen;
    OutputFileFacts newFacts = question.examine ? question.examine(newPath) : OutputFileFacts{};
    // Without a callback only the existence is looked up; the other facts keep their defaults.
    if (!question.examine) newFacts.exists = access(newPath.c_str(), F_OK) == 0;
    if (newFacts.exists) {
      path = newPath;
      facts = newFacts;
      continue;
    }
    answer->choice = OutputChoice::NewName;
    answer->newPath = newPath;
    return 1;
  }
}

int TerminalSink::ConfirmItemReplace(ItemReplaceQuestion& question) {
  const std::string prompt = "The following filename already appears in the selected output archive:\n" +
                             Indented(question.entryName) + Indented(question.entryDateSize) +
                             "Would you like to replace that item with the current input file\n" +
                             Indented(question.inputDateSize) + "[y]es, [s]kip, [A]lways, [N]ever: ";
  // "Always" and "never" are stored in `modeReplace` as well as answering for this item. Skip and
  // an unanswered question fall to the default and replace nothing.
  switch (Choose(prompt, "ysAN", "Confirm Item Replace", "--on-update")) {
    case 'y': return 1;
    case 'A': question.modeReplace = kItemAlways; return 1;
    case 'N': question.modeReplace = kItemNever; return 0;
    default: return 0;
  }
}

int TerminalSink::ConfirmFileOverwrite(FileOverwriteQuestion& question) {
  const std::string prompt = "The following file already exists:\n" + Indented(question.existingPath) +
                             Indented(question.existingDateSize) +
                             "Would you like to overwrite that item with the current input file\n" +
                             Indented(question.entryDateSize) + "[y]es, [s]kip, [A]lways, [N]ever: ";
  const char c = Choose(prompt, "ysAN", "Confirm File Overwrite", "--overwrite");
  // `modeOverWrite` may be null; the answer then holds for this file only.
  if (c == 'A' && question.modeOverWrite) *question.modeOverWrite = kItemAlways;
  if (c == 'N' && question.modeOverWrite) *question.modeOverWrite = kItemNever;
  return c == 'y' || c == 'A' ? 1 : 0;
}

int TerminalSink::ConfirmItemWipe(ItemWipeQuestion& question) {
  const std::string prompt = "Would you like to wipe out the following item:\n" + Indented(question.path) +
                             Indented(question.dateSizeLine) + "[y]es, [n]o, [A]ll without asking: ";
  const char c = Choose(prompt, "ynA", "Confirm item wipe", "");
  // "All" answers yes for this item and clears the flag that asks for confirmation.
  if (c == 'A') question.confirmWipe = false;
  return c == 'y' || c == 'A' ? 1 : 0;
}

int TerminalSink::ConfirmCancel(CancelQuestion& question) {
  return Choose(question.text + " [y]es, [n]o: ", "yn", "Confirm Cancel", "") == 'y' ? 1 : 0;
}

}  // namespace tessaro::cli
