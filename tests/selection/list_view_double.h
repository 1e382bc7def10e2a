#pragma once
// The paths of a list, a list view that records its rows and an owner that can press Abort in the middle of a loop and
// answer the Confirm Cancel question.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/confirmations.h"
#include "platform/errors.h"
#include "selection/file_list.h"
#include "tests/support/recording_sink.h"

namespace tessaro::test {

// The paths of a list in list order.
inline std::vector<std::string> Paths(const FileList& list) {
  std::vector<std::string> paths;
  for (const FileListNode* n = list.first(); n; n = n->pNext) paths.push_back(n->szPath);
  return paths;
}

class RecordingListView : public FileListView {
 public:
  explicit RecordingListView(FileList* list = nullptr) : list_(list) {}

  void AddNodeToListView(FileListNode* node) override {
    if (refuse && refuse(*node)) {
      list_->Erase(node);
      return;
    }
    rows.insert(rows.begin(), node->szPath);  // new rows go to the top
    CountShownNode(*node);
  }
  void DeleteAllRows() override { rows.clear(); }
  void SetProgressRange(uint64_t upper) override { progressUpper = upper; }
  void StepProgress() override { ++progressSteps; }
  void ResetProgress() override { ++progressResets; }
  void FocusFirstRow() override { focused = true; }

  std::function<bool(const FileListNode&)> refuse;  // the decryption wizard's test, for example
  std::vector<std::string> rows;
  uint64_t progressUpper = 0;
  uint64_t progressSteps = 0;
  int progressResets = 0;
  bool focused = false;

 private:
  FileList* list_;
};

class AbortingOwner : public RecordingSink, public ConfirmationOwner {
 public:
  // Sets AbortRequested during the pump with this number (1 = the first); 0 never.
  int abortAtPump = 0;
  int pumps = 0;
  std::deque<int> cancelAnswers;  // 1 abort, 0 go on; 0 once they run out
  bool uncheckBox = false;
  std::vector<std::string> cancelQuestions;

  void PumpMessages() override {
    if (++pumps == abortAtPump) AbortRequested = true;
  }
  int ConfirmCancel(CancelQuestion& q) override {
    cancelQuestions.push_back(q.text);
    if (uncheckBox) q.confirmCancel = false;
    if (cancelAnswers.empty()) return 0;
    const int a = cancelAnswers.front();
    cancelAnswers.pop_front();
    return a;
  }
  int ConfirmOutputExists(OutputExistsQuestion&, OutputExistsAnswer*) override { return 0; }
  int ConfirmItemReplace(ItemReplaceQuestion&) override { return 0; }
  int ConfirmFileOverwrite(FileOverwriteQuestion&) override { return 0; }
  int ConfirmItemWipe(ItemWipeQuestion&) override { return 0; }
};

}  // namespace tessaro::test
