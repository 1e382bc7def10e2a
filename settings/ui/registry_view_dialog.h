#pragma once
// "View, Import, and Export Registry Entries" (dialog 310): the program's settings as they stand in the
// store, as a tree (View), and their export to and import from a registry file (Export, Import). The
// export and the import are the work of tessaro-regedit, started as a program of its own; the dialog
// shows what it reports.

#include <QString>

#include <functional>
#include <memory>

#include "widgets/tessaro_dialog.h"

class QProcess;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tessaro::ui {

// tessaro-regedit beside the running program.
QString RegistryEditorBesideProgram();

class RegistryViewDialog : public TessaroDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 310;
  enum Tab : int { kViewTab = 0, kExportTab = 1, kImportTab = 2 };

  RegistryViewDialog(QWidget* owner, QString editorProgram = RegistryEditorBesideProgram());
  ~RegistryViewDialog() override;

  QTabWidget* tabs() const { return tabs_; }
  // The page of the tab shown (made when its tab is selected, destroyed when another is).
  QWidget* currentPage() const { return page_; }
  // True while tessaro-regedit runs an export or an import of this dialog.
  bool editorRunning() const;

  // Starts tessaro-regedit with `arguments`; `done` gets its exit status (-1: it did not start or
  // crashed) and what it wrote, once it has ended. False when one is still running.
  bool RunEditor(const QStringList& arguments, std::function<void(int status, const QString& out, const QString& err)> done);

  void done(int result) override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTab(int index);

  QString editorProgram_;
  QTabWidget* tabs_;
  QWidget* page_ = nullptr;
  QPushButton* ok_;
  std::unique_ptr<QProcess> editor_;
};

// Opens the dialog modally on `owner`.
void RunRegistryViewDialog(QWidget* owner);

}  // namespace tessaro::ui
