#pragma once
// "Bro&wse" of the encryption wizard's step 2: the save-file dialog for the archive (dialog 250), with
// a panel under it that shows the folder being browsed, the chosen file, the size of the selection and
// the free space of the folder with a light: red when the free space is less than the selection, yellow
// when it is less than twice the selection, green otherwise. Every change of folder measures again;
// OK is refused while the free space is 0 or cannot be measured.

#include <QFileDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "selection/ui/folder_browser_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro::ui {

// The light for `freeBytes` against a selection of `selectionBytes`: free / (selection + 1) is 0 red,
// 1 yellow, 2 or more green.
SpaceLight::Color SpaceColorOf(uint64_t freeBytes, uint64_t selectionBytes);

class ArchiveBrowseDialog : public QFileDialog {
  Q_OBJECT
 public:
  // The free space of a folder in bytes, 0 when unknown.
  using FreeSpaceProbe = std::function<uint64_t(const std::string& folder)>;

  // Opens in the folder of `archiveName` with its file name filled in; `probe` measures the folders
  // (FreeSpaceOfFolder unless given).
  ArchiveBrowseDialog(QWidget* owner, const QString& archiveName, FreeSpaceProbe probe = {});

  uint64_t freeSpace() const { return freeSpace_; }
  SpaceLight* light() const { return light_; }

  void accept() override;

 private:
  void FolderChanged(const QString& folder);
  void ShowChosen();
  void UpdateOk();
  QPushButton* OkButton() const;

  FreeSpaceProbe probe_;
  QLineEdit* fileName_;
  QLabel* folder_;
  QLabel* fullPath_;
  QLabel* free_;
  SpaceLight* light_;
  uint64_t freeSpace_ = 0;
  bool measured_ = false;
};

// Runs the dialog; the chosen path, or an empty string when the user cancels.
QString AskArchiveName(QWidget* owner, const QString& archiveName);

}  // namespace tessaro::ui
