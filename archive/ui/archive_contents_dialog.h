#pragma once
// "Contents of selected archive files" (dialog 271): every entry of the given archives with its date,
// sizes, check value and methods. The archives are read on a worker thread by the engine's lister while
// the window stays live; the rows arrive in batches. The one button reads "Cancel" while the list fills
// (it then only requests an abort, which the lister does not consult) and "OK" once it is complete.

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "archive/ui/archive_contents_model.h"
#include "selection/ui/list_sort_state.h"
#include "widgets/tessaro_dialog.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace tessaro::ui {

class GuiOwner;
class ItemViewStack;
class ListingFeed;
class WorkerRun;

inline constexpr int kContentsDialogId = 271;
inline constexpr int kContentsListControl = 2061;
inline constexpr int kContentsProgressControl = 2190;

class ArchiveContentsDialog : public TessaroDialog {
  Q_OBJECT
 public:
  ArchiveContentsDialog(QWidget* owner, std::vector<std::string> archives);
  ~ArchiveContentsDialog() override;

  ArchiveContentsModel* model() const { return model_; }
  ItemViewStack* list() const { return list_; }
  QPushButton* button() const { return button_; }
  const ListSortState& sortState() const { return sort_; }
  // While the worker reads the archives and the rows are handed over.
  bool filling() const;
  // The list's right-click menu as it would open now ("View", "Sort"); the caller owns it.
  QMenu* BuildListMenu();
  void FillListMenu(QMenu* menu);

  void reject() override;

 signals:
  // Filling has ended (`listed`: every archive was read to its end) and the button reads "OK".
  void filled(bool listed);

 protected:
  void FillContextMenu(QMenu* menu) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Start();
  void TakeFeed();
  void OnEnded(int exitCode);
  void SortBy();
  void ButtonPressed();

  std::vector<std::string> archives_;
  ArchiveContentsModel* model_;
  ItemViewStack* list_;
  QLabel* files_;
  QLabel* bytes_;
  QProgressBar* bar_;
  QPushButton* button_;
  ListSortState sort_;
  QTimer feedTimer_;
  bool started_ = false;
  std::unique_ptr<GuiOwner> guiOwner_;
  std::unique_ptr<ListingFeed> feed_;
  std::unique_ptr<WorkerRun> run_;  // last: destroyed, and the work ended, before what it uses
};

// Shows the dialog for `archives` until the user closes it. The listing changes SelectedFileCount and
// SelectedByteCount: callers that show them save and restore them.
void ShowArchiveContents(QWidget* owner, const std::vector<std::string>& archives);

}  // namespace tessaro::ui
