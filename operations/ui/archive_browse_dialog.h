#pragma once
// "Bro&wse" of the encryption wizard's step 2: the save-file dialog for the archive (dialog 250), with
// a panel under it that shows the folder being browsed, the chosen file, the size of the selection and
// the free space of the folder with a light: red when the free space is less than the selection, yellow
// when it is less than twice the selection, green otherwise. Every change of folder measures again;
// Save is disabled, and Enter chooses nothing, while the free space is 0 or cannot be measured. The
// dialog does not ask before overwriting: the job asks itself.

#include <cstdint>
#include <functional>
#include <string>

#include "selection/ui/folder_browser_dialog.h"
#include "widgets/tessaro_dialog.h"

class QLabel;
class QPushButton;

namespace tessaro::ui {

class SaveFileBrowser;

// The light for `freeBytes` against a selection of `selectionBytes`: free / (selection + 1) is 0 red,
// 1 yellow, 2 or more green.
SpaceLight::Color SpaceColorOf(uint64_t freeBytes, uint64_t selectionBytes);

class ArchiveBrowseDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // The free space of a folder in bytes, 0 when unknown.
  using FreeSpaceProbe = std::function<uint64_t(const std::string& folder)>;

  // Opens in the folder of `archiveName` (the working folder when it has none that exists) with its
  // file name filled in; `probe` measures the folders (FreeSpaceOfFolder unless given).
  ArchiveBrowseDialog(QWidget* owner, const QString& archiveName, FreeSpaceProbe probe = {});

  // The file chosen with Save; empty until then.
  QString chosenPath() const { return chosen_; }
  uint64_t freeSpace() const { return freeSpace_; }
  SpaceLight* light() const { return light_; }
  SaveFileBrowser* browser() const { return browser_; }
  QPushButton* saveButton() const { return save_; }

  // Save: acts on the name field (a folder is entered, a file chosen) unless the free space is 0.
  void accept() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void FolderChanged(const QString& folder);
  void ShowChosen();
  void Take(const QString& path);

  FreeSpaceProbe probe_;
  SaveFileBrowser* browser_;
  QLabel* folder_;
  QLabel* fullPath_;
  QLabel* free_;
  SpaceLight* light_;
  QPushButton* save_;
  QPushButton* cancel_;
  uint64_t freeSpace_ = 0;
  QString chosen_;
};

// Runs the dialog; the chosen path, or an empty string when the user cancels.
QString AskArchiveName(QWidget* owner, const QString& archiveName);

}  // namespace tessaro::ui
