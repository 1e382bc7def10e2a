/*
 * Gives the selection loops a window to talk to, thinning out their message pumping by time.
 */
#include "selection/ui/selection_owner.h"

#include "widgets/question_dialog.h"

namespace tessaro::ui {
namespace {

constexpr qint64 kPumpIntervalMs = 25;

CancelQuestionDialog& InstalledCancelDialog() {
  static CancelQuestionDialog dialog;
  return dialog;
}

}  // namespace

void SetCancelQuestionDialog(CancelQuestionDialog dialog) { InstalledCancelDialog() = std::move(dialog); }

SelectionOwner::SelectionOwner(QWidget* window) : GuiOwner(window) { sincePump_.start(); }

// Calls within 25 ms of the last pass return at once. The clock restarts after the pass, so the
// time the pass itself takes does not count.
void SelectionOwner::PumpMessages() {
  if (sincePump_.elapsed() < kPumpIntervalMs) return;
  GuiOwner::PumpMessages();
  sincePump_.restart();
}

int SelectionOwner::ConfirmCancel(CancelQuestion& question) {
  if (InstalledCancelDialog()) return InstalledCancelDialog()(window(), question);
  return AskQuestionDialog(window(), QStringLiteral("Confirm Cancel"), QString::fromStdString(question.text));
}

}  // namespace tessaro::ui
