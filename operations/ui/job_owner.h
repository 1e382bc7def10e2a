#pragma once
// The GUI owner of a running job: the boxes of GuiOwner plus the confirmation dialogs the engine
// asks for ("Output file already exists", "Confirm Item Replace", ...). Like the boxes, a dialog asked
// for from a worker thread is shown on the user-interface thread and the worker waits for the answer.

#include "platform/confirmations.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {

class JobOwner : public GuiOwner, public ConfirmationOwner {
  Q_OBJECT
 public:
  using GuiOwner::GuiOwner;

  int ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) override;
  int ConfirmItemReplace(ItemReplaceQuestion& question) override;
  int ConfirmFileOverwrite(FileOverwriteQuestion& question) override;
  int ConfirmItemWipe(ItemWipeQuestion& question) override;
  int ConfirmCancel(CancelQuestion& question) override;
};

}  // namespace tessaro::ui
