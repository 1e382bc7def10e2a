#pragma once
// The folder browser: the add-folder picker (dialog 240) that the settings pages use for a wizard's
// default "Add Folder", and "Browse for Folder" (dialog 241) for output and temporary folders, which
// also shows the free space of the chosen folder's file system and a light: green when the space
// exceeds the selection (SelectedByteCount), red otherwise.

#include <QWidget>

#include <cstdint>
#include <string>

#include "widgets/tessaro_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro::ui {

class FolderTree;

enum class FolderBrowserKind { AddFolder = 240, BrowseForFolder = 241 };

// The round light 2007 of the free space, for Browse for Folder and the archive's save dialog.
class SpaceLight : public QWidget {
  Q_OBJECT
 public:
  enum Color { Red, Yellow, Green };

  explicit SpaceLight(QWidget* parent = nullptr);
  void SetColor(Color color);
  void SetEnough(bool enough) { SetColor(enough ? Green : Red); }
  Color color() const { return color_; }
  bool enough() const { return color_ == Green; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Color color_ = Red;
};

class FolderBrowserDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // `path` is the starting folder. The add-folder picker takes its caption from `wizard` (ActiveWizard)
  // and shows an empty tree when no wizard is named; Browse for Folder shows `caption`.
  FolderBrowserDialog(QWidget* owner, FolderBrowserKind kind, const QString& path, int wizard,
                      const QString& caption = QString());

  QString path() const;
  uint64_t freeSpace() const { return freeSpace_; }
  FolderTree* tree() const { return tree_; }

 protected:
  void FillContextMenu(QMenu* menu) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FolderSelected(const QString& folder);

  FolderBrowserKind kind_;
  FolderTree* tree_ = nullptr;
  QLineEdit* line_;
  SpaceLight* light_ = nullptr;
  QLabel* free_ = nullptr;
  QPushButton* cancel_;
  QPushButton* ok_;
  uint64_t freeSpace_ = 0;
};

// Runs the dialog; on OK `path` holds the chosen folder (at most 259 characters) and the result is 1,
// on Cancel `path` is unchanged and the result 0.
int RunAddFolderPicker(QWidget* owner, int wizard, std::string& path);
int RunBrowseForFolder(QWidget* owner, const QString& caption, std::string& path);

}  // namespace tessaro::ui
