#pragma once
// The selection shown again, read-only, in a wizard's later step: the list view (control 2061) with its
// "View" and "Sort" menu, the status line (2188, 2189) and the progress bar. Fill() adds the rows while
// the step stays live.

#include <QWidget>

#include <cstdint>
#include <functional>

#include "selection/ui/list_sort_state.h"

class QLabel;
class QMenu;
class QProgressBar;

namespace tessaro {
class FileList;
}

namespace tessaro::ui {

class FileListModel;
class ItemViewStack;

class ReviewList : public QWidget {
  Q_OBJECT
 public:
  explicit ReviewList(QWidget* parent);

  FileListModel* model() const { return model_; }
  ItemViewStack* view() const { return view_; }
  bool filling() const { return filling_; }

  // Shows the nodes of `files` in the list's order. Every 50 rows: "Adding, %lu of %lu files ", the
  // bytes so far and the progress bar, then pending events run; when AbortRequested is found set
  // meanwhile, `stop` decides whether the filling ends there (true) or goes on. At the end
  // "Completed, %lu file(s) " with the rows shown and "%s bytes " with SelectedByteCount.
  void Fill(FileList& files, const std::function<bool()>& stop);

  // The list view's right-click menu: "View" and "Sort".
  void FillListMenu(QMenu* menu);

 private:
  void ApplySort();

  FileListModel* model_;
  ItemViewStack* view_;
  QLabel* files_;
  QLabel* bytes_;
  QProgressBar* progress_;
  ListSortState sort_;
  bool filling_ = false;
};

}  // namespace tessaro::ui
