/*
 * Stores each call of the sink interface in the vector for its kind, copying the text because a
 * string_view need not outlive the call. One mutex guards these methods against each other.
 * QueueAnswer and direct reads of the vectors take no lock, so script the answers before the
 * engine runs and read the results after it.
 */
#include "tests/support/recording_sink.h"

namespace tessaro::test {

void RecordingSink::ShowError(std::string_view caption, std::string_view text) {
  std::lock_guard lock(mutex_);
  errors.push_back({std::string(caption), std::string(text)});
}

void RecordingSink::ShowInfo(std::string_view caption, std::string_view text) {
  std::lock_guard lock(mutex_);
  infos.push_back({std::string(caption), std::string(text)});
}

Answer RecordingSink::Ask(std::string_view caption, std::string_view text, Buttons) {
  std::lock_guard lock(mutex_);
  questions.push_back({std::string(caption), std::string(text)});
  // The question is already recorded here, so an unscripted one still shows up in `questions`.
  if (answers_.empty()) return Answer::Cancel;
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void RecordingSink::SetControlText(int controlId, std::string_view text) {
  std::lock_guard lock(mutex_);
  controlTexts.emplace_back(controlId, std::string(text));
}

void RecordingSink::AppendProgressLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  progress.emplace_back(line);
}

void RecordingSink::AppendWarningLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  warnings.emplace_back(line);
}

}  // namespace tessaro::test
