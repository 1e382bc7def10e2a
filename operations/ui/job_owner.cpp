#include "operations/ui/job_owner.h"

#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/file_overwrite_dialog.h"
#include "operations/ui/item_replace_dialog.h"
#include "operations/ui/item_wipe_dialog.h"
#include "operations/ui/output_exists_dialog.h"
#include "widgets/ui_thread.h"

namespace tessaro::ui {

int JobOwner::ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) {
  if (!answer) return 0;
  return RunOnUiThread(this, [&] { return RunOutputExistsDialog(window(), question, *answer); });
}

int JobOwner::ConfirmItemReplace(ItemReplaceQuestion& question) {
  return RunOnUiThread(this, [&] { return RunItemReplaceDialog(window(), question); });
}

int JobOwner::ConfirmFileOverwrite(FileOverwriteQuestion& question) {
  return RunOnUiThread(this, [&] { return RunFileOverwriteDialog(window(), question); });
}

int JobOwner::ConfirmItemWipe(ItemWipeQuestion& question) {
  return RunOnUiThread(this, [&] { return RunItemWipeDialog(window(), question); });
}

int JobOwner::ConfirmCancel(CancelQuestion& question) {
  return RunOnUiThread(this, [&] { return RunConfirmCancelDialog(window(), question); });
}

}  // namespace tessaro::ui
