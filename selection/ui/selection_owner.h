#pragma once
// The owner the file-selection loops talk to: boxes and numbered status texts of its window
// (GuiOwner), the Confirm Cancel question, and message pumping that keeps the window live without
// paying for an event-loop pass per file.
//
// The Confirm Cancel dialog belongs to the jobs' dialogs, a layer this library does not see: the
// program installs it once (SetCancelQuestionDialog); without it the question is a plain yes/no box.

#include <QElapsedTimer>

#include <functional>

#include "platform/confirmations.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {

// Shows the Confirm Cancel question over `owner`: 1 abort, 0 go on.
using CancelQuestionDialog = std::function<int(QWidget* owner, CancelQuestion& question)>;
void SetCancelQuestionDialog(CancelQuestionDialog dialog);

class SelectionOwner : public GuiOwner, public ConfirmationOwner {
  Q_OBJECT
 public:
  explicit SelectionOwner(QWidget* window);

  // Runs the event loop at most every few milliseconds: often enough for Abort and repaints, rare
  // enough that a walk of many small files is not dominated by it.
  void PumpMessages() override;

  int ConfirmCancel(CancelQuestion& question) override;
  int ConfirmOutputExists(OutputExistsQuestion&, OutputExistsAnswer*) override { return 0; }
  int ConfirmItemReplace(ItemReplaceQuestion&) override { return 0; }
  int ConfirmFileOverwrite(FileOverwriteQuestion&) override { return 0; }
  int ConfirmItemWipe(ItemWipeQuestion&) override { return 0; }

 private:
  QElapsedTimer sincePump_;
};

}  // namespace tessaro::ui
