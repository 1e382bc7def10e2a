#pragma once
// An owner for the writer's and extractor's tests: records what they show and answers their
// confirmation questions from a script.

#include <deque>
#include <string>
#include <vector>

#include "platform/confirmations.h"
#include "tests/support/recording_sink.h"

namespace tessaro::test {

class ScriptedOwner : public RecordingSink, public ConfirmationOwner {
 public:
  // Answers in order; 0 once they run out. A NewName answer takes `newPath`.
  struct OutputAnswer {
    int result;
    OutputChoice choice;
    std::string newPath;
  };
  std::deque<OutputAnswer> outputAnswers;
  std::deque<int> replaceAnswers;
  std::deque<int> overwriteAnswers;
  // Set into the question's rule when answering, to change it for the rest of the run.
  std::optional<uint32_t> ruleAfterAnswer;

  std::vector<std::string> asked;  // the questions in order: "output", "replace <name>", "overwrite <path>"

  int ConfirmOutputExists(OutputExistsQuestion& q, OutputExistsAnswer* a) override {
    asked.push_back("output");
    if (outputAnswers.empty()) return 0;
    const OutputAnswer next = outputAnswers.front();
    outputAnswers.pop_front();
    a->choice = next.choice;
    a->newPath = next.newPath;
    if (ruleAfterAnswer) q.modeOverwrite = *ruleAfterAnswer;
    return next.result;
  }
  int ConfirmItemReplace(ItemReplaceQuestion& q) override {
    asked.push_back("replace " + q.entryName);
    if (ruleAfterAnswer) q.modeReplace = *ruleAfterAnswer;
    return Pop(replaceAnswers);
  }
  int ConfirmFileOverwrite(FileOverwriteQuestion& q) override {
    asked.push_back("overwrite " + q.existingPath);
    if (ruleAfterAnswer && q.modeOverWrite) *q.modeOverWrite = *ruleAfterAnswer;
    return Pop(overwriteAnswers);
  }
  int ConfirmItemWipe(ItemWipeQuestion&) override { return 0; }
  int ConfirmCancel(CancelQuestion&) override { return 0; }

 private:
  static int Pop(std::deque<int>& answers) {
    if (answers.empty()) return 0;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace tessaro::test
