#pragma once
// The status line under a file list: file count (2188), byte count (2189) and the progress bar (2190).

class QLabel;
class QProgressBar;
class QWidget;

namespace tessaro::ui {

struct FileCountStatus {
  QLabel* files = nullptr;
  QLabel* bytes = nullptr;
  QProgressBar* progress = nullptr;
};

// Makes the three controls as children of `parent`, named by their numbers; the caller lays them out.
FileCountStatus MakeFileCountStatus(QWidget* parent);

}  // namespace tessaro::ui
