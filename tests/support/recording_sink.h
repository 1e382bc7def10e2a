#pragma once
// An owner that records what the engine shows and answers questions from a script.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui_sink.h"

namespace tessaro::test {

class RecordingSink : public UiSink {
 public:
  struct Box {
    std::string caption;
    std::string text;
  };

  void ShowError(std::string_view caption, std::string_view text) override;
  void ShowInfo(std::string_view caption, std::string_view text) override;
  Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override;
  void SetControlText(int controlId, std::string_view text) override;
  void AppendProgressLine(std::string_view line) override;
  void AppendWarningLine(std::string_view line) override;

  // Answers given to the next questions, in order; Cancel once they run out.
  void QueueAnswer(Answer a) { answers_.push_back(a); }

  std::vector<Box> errors;
  std::vector<Box> infos;
  std::vector<Box> questions;
  std::vector<std::string> progress;
  std::vector<std::string> warnings;
  std::vector<std::pair<int, std::string>> controlTexts;

 private:
  std::mutex mutex_;
  std::deque<Answer> answers_;
};

}  // namespace tessaro::test
