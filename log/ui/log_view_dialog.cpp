/*
 * Wraps a LogViewPage as the single tab of a settings dialog and hands the dialog, not yet shown,
 * to the caller, who owns it.
 */
#include "log/ui/log_view_dialog.h"

#include <QTabBar>
#include <QTabWidget>

#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kDialogId = 300;
constexpr int kHelpTopic = 120;

}  // namespace

std::unique_ptr<SettingsDialog> MakeLogViewDialog(QWidget* owner, SettingsModel& model, LogViewHooks hooks,
                                                  SettingsDialogHooks dialogHooks) {
  // Overrides whatever the caller set, and must come before the hooks are moved into the dialog.
  dialogHooks.applyAlwaysCloses = true;
  // The page factory holds the model by reference, so the model must outlive it.
  std::vector<SettingsTab> tabs = {
      {QStringLiteral("&View"), kHelpTopic,
       [&model, hooks = std::move(hooks)](QWidget* parent) { return new LogViewPage(parent, model, hooks); }}};
  auto dialog = std::make_unique<SettingsDialog>(owner, QStringLiteral("View Logfile"), std::move(tabs),
                                                 std::move(dialogHooks));
  dialog->setObjectName(DialogName(kDialogId));
  SetControlName(dialog->tabs()->tabBar(), dialog->windowTitle());
  return dialog;
}

}  // namespace tessaro::ui
