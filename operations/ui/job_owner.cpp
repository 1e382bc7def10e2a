/*
 * Lets a job's worker thread reach the window without touching widgets itself. Control texts from
 * the worker are queued under mutex_ and shown by FlushControlTexts, which runs from the tick or
 * is called directly; questions go through RunOnUiThread and bring back the dialog's result.
 */
#include "operations/ui/job_owner.h"

#include <QThread>

#include <algorithm>

#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/file_overwrite_dialog.h"
#include "operations/ui/item_replace_dialog.h"
#include "operations/ui/item_wipe_dialog.h"
#include "operations/ui/output_exists_dialog.h"
#include "widgets/progress_list.h"
#include "widgets/ui_thread.h"

namespace tessaro::ui {

JobOwner::JobOwner(QWidget* window, ProgressList* progressList)
    : GuiOwner(window, progressList), tick_(new BatchTick(this, ProgressList::kTickMs, &JobOwner::FlushControlTexts)) {}

void JobOwner::SetControlText(int controlId, std::string_view text) {
  if (QThread::currentThread() == thread()) {
    GuiOwner::SetControlText(controlId, text);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // A newer text replaces the one waiting for the same control: "a" then "b" before a flush
    // leaves one entry, "b", so the queue cannot outgrow the number of controls.
    const auto same = std::find_if(pendingTexts_.begin(), pendingTexts_.end(),
                                   [controlId](const auto& pending) { return pending.first == controlId; });
    if (same != pendingTexts_.end()) {
      same->second.assign(text);
    } else {
      pendingTexts_.emplace_back(controlId, std::string(text));
    }
  }
  tick_->Request();
}

void JobOwner::FlushControlTexts() {
  std::vector<std::pair<int, std::string>> texts;
  // Comes before the swap: a worker that queues a text after the swap then also calls Request
  // after BatchTaken.
  tick_->BatchTaken();
  {
    std::lock_guard lock(mutex_);
    std::swap(texts, pendingTexts_);
  }
  // The labels are updated outside the lock, so the worker can queue new texts meanwhile.
  for (const auto& [controlId, text] : texts) GuiOwner::SetControlText(controlId, text);
}

int JobOwner::ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) {
  // Without a place for the answer no dialog is shown and the result is 0.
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
