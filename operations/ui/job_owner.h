#pragma once
// The GUI owner of a running job: the boxes of GuiOwner plus the confirmation dialogs the engine
// asks for ("Output file already exists", "Confirm Item Replace", ...). Like the boxes, a dialog asked
// for from a worker thread is shown on the user-interface thread and the worker waits for the answer.
//
// A worker may set the numbered controls' texts for every file it handles, thousands of times a
// second, and each text set costs the user-interface thread a text layout. So texts from a worker wait,
// the latest of each control only, and are shown together at most once a tick (ProgressList's, so that
// texts and lines keep pace); texts set on the user-interface thread are shown at once.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/confirmations.h"
#include "widgets/batch_tick.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {

class JobOwner : public GuiOwner, public ConfirmationOwner {
  Q_OBJECT
 public:
  explicit JobOwner(QWidget* window, ProgressList* progressList = nullptr);

  void SetControlText(int controlId, std::string_view text) override;
  // Shows the texts a worker set that still wait (the job's end comes after them).
  void FlushControlTexts();

  int ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) override;
  int ConfirmItemReplace(ItemReplaceQuestion& question) override;
  int ConfirmFileOverwrite(FileOverwriteQuestion& question) override;
  int ConfirmItemWipe(ItemWipeQuestion& question) override;
  int ConfirmCancel(CancelQuestion& question) override;

 private:
  BatchTick* tick_;
  std::mutex mutex_;
  std::vector<std::pair<int, std::string>> pendingTexts_;  // guarded by mutex_: the latest per control
};

}  // namespace tessaro::ui
