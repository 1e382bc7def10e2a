/*
 * Takes pictures of the log view and of the three registry view tabs over a throwaway settings
 * store. Environment variables first point the program's folders at a temporary folder, then the
 * default settings are installed there, and only then are the dialogs opened, since they read from
 * that store. The old environment is put back at the end, because the process goes on after this
 * call.
 */
#include "shell/capture/capture_views.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>
#include <optional>

#include "keys/key_hooks.h"
#include "keys/login_password.h"
#include "log/ui/log_view_dialog.h"
#include "platform/file_time.h"
#include "selection/filter.h"
#include "settings/settings_model.h"
#include "settings/ui/registry_view_dialog.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
bool SaveViewDialogs(QWidget* owner, const QDir& folder, const SaveWindow& save) {
  // A sample store of its own, filled as a first run fills it.
  QTemporaryDir home;
  if (!home.isValid()) return false;
  // qgetenv returns a null array for an unset variable and an empty one for a variable set to
  // nothing; the end of the function relies on that difference.
  const QByteArray oldHome = qgetenv("TESSARO_HOME"), oldData = qgetenv("XDG_DATA_HOME");
  qputenv("TESSARO_HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  FilterSet filter;
  SettingsModel sample(&filter);
  LoginHooks hooks = MakeKeyLoginHooks(nullptr);
  // Supplies a fixed login password, so that installing the defaults doesn't stop to ask for one.
  hooks.chooseLoginPassword = [](UiSink*) {
    return std::optional<SecretBuffer>(MakeRunningLoginPassword("sample-login"));
  };
  sample.SetLoginHooks(std::move(hooks));
  sample.PrepareDefaults(nullptr, {"/usr/bin/tessaro", "/home/alice", "/tmp", FileTimeNow(),
                                   "/home/alice/.local/state/tessaro"});
  bool ok = sample.InstallDefaults(nullptr) == 1;

  {
    auto logView = MakeLogViewDialog(owner, sample, DefaultLogViewHooks(), {[] { return true; }, nullptr});
    // Checking the box by code has the same effect on its toggled signal as a click.
    logView->currentPage()->findChild<QCheckBox*>(ControlName(2240))->setChecked(true);
    ok &= save(logView.get(), folder, QStringLiteral("view_logfile"));
    logView->hide();
  }
  {
    RegistryViewDialog registry(owner);
    const char* const names[] = {"registry_view", "registry_export", "registry_import"};
    for (int tab = 0; tab < 3; ++tab) {
      registry.tabs()->setCurrentIndex(tab);
      if (tab == RegistryViewDialog::kExportTab) {
        registry.currentPage()->findChild<QLineEdit*>(ControlName(2532))
            ->setText(QStringLiteral("/home/alice/Documents/tessaro settings.reg"));
      }
      if (tab == RegistryViewDialog::kViewTab) {
        // The tree with the first section open.
        auto* tree = registry.currentPage()->findChild<QTreeWidget*>();
        // The search is recursive because the section may sit below a root item.
        const auto general = tree->findItems(QStringLiteral("General"), Qt::MatchExactly | Qt::MatchRecursive);
        if (!general.isEmpty()) general.front()->setExpanded(true);
      }
      ok &= save(&registry, folder, QString::fromLatin1(names[tab]));
    }
    registry.hide();
  }
  qputenv("TESSARO_HOME", oldHome);
  qputenv("XDG_DATA_HOME", oldData);
  // qputenv with a null array leaves the variable set but empty, so a variable that was unset
  // before has to be removed.
  if (oldHome.isNull()) qunsetenv("TESSARO_HOME");
  if (oldData.isNull()) qunsetenv("XDG_DATA_HOME");
  return ok;
}

}  // namespace tessaro::ui
