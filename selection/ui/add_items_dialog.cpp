/*
 * Runs the modal dialog that adds files and folders to the selection list. Filter pages edit
 * WorkingFilter, a copy of CurrentFilter that Commit writes back; the tree chooses a folder, the
 * contents list shows its entries through the filter, and AddRows moves chosen entries into the
 * list and its view. Adding runs on the UI thread and pumps messages, so busy_ guards against a
 * second start, and a stop is passed on through the global AbortRequested. OK, Escape and closing
 * the window all go through OkOrAbort, which commits when idle and aborts while busy.
 */
#include "selection/ui/add_items_dialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/abort_request.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "selection/filter.h"
#include "selection/filter_file.h"
#include "selection/folder_walk.h"
#include "selection/ui/folder_contents_model.h"
#include "selection/ui/folder_tree.h"
#include "selection/ui/item_view_stack.h"
#include "selection/ui/list_file_dialogs.h"
#include "selection/ui/selection_owner.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {
namespace {

constexpr uint64_t kStatusEvery = 50;
constexpr int kSplitterMargin = 50;
// The length is given because the text contains NULs, at which a plain conversion would stop. 47
// counts the literal's own terminating NUL too, so the list ends with two.
constexpr std::string_view kFilterFileFilter("Filter File (*.FLT)\0*.flt\0All Files (*.*)\0*.*\0", 47);

QString Caption(int wizard) {
  switch (wizard) {
    case kDecryptionWizard: return QStringLiteral("Add the item's which you want to decrypt");
    case kWipeWizard: return QStringLiteral("Add the item's which you want to wipe");
    default: return QStringLiteral("Add the item's which you want to encrypt");
  }
}

// The cast makes the 64-bit counters fit the "%lu" in the formats used here.
QString Status(const char* format, uint64_t value) {
  return QString::fromStdString(FormatText(format, {Arg(static_cast<unsigned long>(value))}));
}

}  // namespace

AddItemsDialog::AddItemsDialog(QWidget* owner, FileList& list, FileListView& view, AddItemsSettings& settings)
    : TessaroDialog(owner, 209),
      list_(list),
      view_(view),
      settings_(settings),
      filter_(settings.applyFilter),
      recurse_(settings.recurse) {
  setObjectName(DialogName(297));
  setWindowTitle(Caption(settings.wizard));
  owner_ = std::make_unique<SelectionOwner>(this);
  // Must come before the pages are made, since they are built on the working filter.
  WorkingFilter = CurrentFilter;

  // Filter settings: the four pages in a tab control, the switches and the filter commands beside it.
  auto* group = new QGroupBox(QStringLiteral(" File Filter Settings "), this);
  tabs_ = Numbered(new QTabWidget(group), 2010);
  const char* const tabTexts[] = {"&Name", "&Date", "S&ize", "&Attributes"};
  const char* const tips[] = {"Filter by Name", "Filter by Date", "Filter by Size", "Filter by Attribute"};
  for (int i = 0; i < kFilterPageCount; ++i) {
    // The tab widget takes ownership of the released page.
    tabs_->addTab(MakeFilterPage(i, WorkingFilter, CurrentFilter).release(), QString::fromLatin1(tabTexts[i]));
    tabs_->setTabToolTip(i, QString::fromLatin1(tips[i]));
  }
  // Set by hand: currentChanged is connected only further down, so adding the first tab does not
  // reach ShowPage.
  page_ = static_cast<FilterPage*>(tabs_->widget(0));
  filterBox_ = Numbered(new QCheckBox(QStringLiteral("&Filter"), group), 2567);
  defaults_ = Numbered(new QPushButton(QStringLiteral("Defa&ults"), group), 2979);
  save_ = Numbered(new QPushButton(QStringLiteral("&Save"), group), 2996);
  apply_ = Numbered(new QPushButton(QStringLiteral("A&pply"), group), 2977);
  load_ = Numbered(new QPushButton(QStringLiteral("&Load"), group), 2976);
  saveAs_ = Numbered(new QPushButton(QStringLiteral("Sa&ve As"), group), 2983);
  recursiveBox_ = Numbered(new QCheckBox(QStringLiteral("&Recursive"), group), 2566);
  // One group, so that the arrow keys move between the enabled buttons.
  auto* buttons = new QButtonGroup(group);
  buttons->setExclusive(false);
  for (QPushButton* b : {defaults_, save_, apply_, load_, saveAs_}) {
    // Push buttons in a dialog are auto-default by themselves; without this, Enter on a focused
    // filter button would press it instead of OK.
    b->setAutoDefault(false);
    buttons->addButton(b);
  }
  auto* commands = new QVBoxLayout;
  commands->addWidget(filterBox_);
  for (QPushButton* b : {defaults_, save_, apply_, load_, saveAs_}) commands->addWidget(b);
  commands->addWidget(recursiveBox_);
  commands->addStretch(1);
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(tabs_, 1);
  groupLayout->addLayout(commands);

  folderLine_ = Numbered(new QLineEdit(this), 2360);
  folderLine_->setReadOnly(true);
  folderLine_->setFocusPolicy(Qt::NoFocus);

  // The tree and the contents list, with the splitter between them.
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("splitter"));
  // Together with the minimum widths this keeps both panes visible however far the splitter is
  // dragged.
  splitter_->setChildrenCollapsible(false);
  tree_ = Numbered(new FolderTree(splitter_), 2060);
  tree_->setMinimumWidth(kSplitterMargin);
  contentsModel_ = new FolderContentsModel(this);
  contents_ = Numbered(new ItemViewStack(contentsModel_, splitter_), 2061);
  contents_->setMinimumWidth(kSplitterMargin);
  contents_->UseFileColumnWidths();
  contents_->SetViewStyle(kViewList);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({DialogUnits(this, 150, 0).width(), DialogUnits(this, 260, 0).width()});
  // The views show no menu of their own; eventFilter builds it when the context menu event
  // arrives.
  contents_->details()->setContextMenuPolicy(Qt::NoContextMenu);
  contents_->icons()->setContextMenuPolicy(Qt::NoContextMenu);
  // Item views get their keys themselves but mouse events through their viewports, so both are
  // watched for the contents list. The tree is watched for keys only.
  for (QWidget* w : {static_cast<QWidget*>(contents_->details()), static_cast<QWidget*>(contents_->icons()),
                     contents_->details()->viewport(), contents_->icons()->viewport(), static_cast<QWidget*>(tree_)}) {
    w->installEventFilter(this);
  }

  files_ = Numbered(new QLabel(this), 2188);
  bytes_ = Numbered(new QLabel(this), 2189);
  progress_ = Numbered(new QProgressBar(this), 2190);
  progress_->setTextVisible(false);
  // An idle bar has the range 0 to 1, because Qt shows 0 to 0 as a moving busy indicator.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), 2999);
  ok_->setDefault(true);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(files_);
  bottom->addWidget(bytes_);
  bottom->addWidget(progress_, 1);
  bottom->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(folderLine_);
  layout->addWidget(splitter_, 1);
  layout->addLayout(bottom);
  resize(DialogUnits(this, 420, 300).expandedTo(QSize(820, 560)));

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ShowPage(index); });
  // The signal is clicked, not toggled, because RefreshControls calls setChecked, which would fire
  // toggled again. The rows already shown stay until the next fill.
  connect(filterBox_, &QCheckBox::clicked, this, [this](bool on) {
    filter_ = on;
    RefreshControls();
  });
  connect(recursiveBox_, &QCheckBox::clicked, this, [this](bool on) {
    recurse_ = on;
    RefreshControls();
  });
  connect(defaults_, &QPushButton::clicked, this, [this] {
    page_->Defaults();
    RefreshControls();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (settings_.loggedIn) page_->Save(settings_.writeFilterValue);
  });
  // The controls are stored first, so that the refill filters by what is on screen now.
  connect(apply_, &QPushButton::clicked, this, [this] {
    page_->StoreControls();
    RefillContents();
  });
  connect(load_, &QPushButton::clicked, this, [this] { LoadFilter(); });
  connect(saveAs_, &QPushButton::clicked, this, [this] { SaveFilterAs(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OkOrAbort(); });
  connect(tree_, &FolderTree::folderSelected, this, [this](const QString& path) { ShowFolder(path); });
  connect(contents_, &ItemViewStack::rowActivated, this, [this] { AddRows(AddRowsMode::Marked); });
  connect(contents_->details()->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    sort_.HeaderClicked(column);
    sort_.Apply(contentsModel_, contents_->details()->header());
  });
  auto* addMarked = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), contents_);
  // Works only while the focus is in the contents list, whereas Alt+X below works in the whole
  // dialog.
  addMarked->setContext(Qt::WidgetWithChildrenShortcut);
  connect(addMarked, &QShortcut::activated, this, [this] { AddRows(AddRowsMode::Marked); });
  auto* commit = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
  connect(commit, &QShortcut::activated, this, [this] { OkOrAbort(); });

  tabs_->tabBar()->installEventFilter(this);
  setTabOrder(tree_, contents_);
  setTabOrder(contents_, ok_);

  // Comes after the connections, so that a folderSelected signal sent during the call reaches
  // ShowFolder and fills the list.
  tree_->SelectPath(QString::fromStdString(settings.addFolder));
  AbortRequested = false;
  files_->setText(Status("%lu file(s) ", SelectedFileCount));
  bytes_->setText(BytesStatusText(SelectedByteCount));
  RefreshControls();
  ok_->setFocus();
}

AddItemsDialog::~AddItemsDialog() = default;

void AddItemsDialog::ShowFolder(const QString& path) {
  currentFolder_ = path;
  folderLine_->setText(QStringLiteral(" Contents of '%1'").arg(path));
  RefillContents();
}

// Fills the contents list from currentFolder_, through the working filter if filtering is on, then
// restores the sort order and the current row. Reads WorkingFilter as it stands, so callers that
// want fresh input must store the controls before.
void AddItemsDialog::RefillContents() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  contentsModel_->Fill(currentFolder_.toStdString(), filter_ ? &WorkingFilter : nullptr, owner_.get());
  // New rows arrive in the model's own order, so the chosen sort is applied again; a negative
  // column means that none has been chosen.
  if (sort_.column >= 0) sort_.Apply(contentsModel_, contents_->details()->header());
  if (contentsModel_->rowCount() > 0) {
    // NoUpdate makes the first row current for the keyboard without selecting it, so it does not
    // count as marked.
    contents_->selectionModel()->setCurrentIndex(contentsModel_->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  QApplication::restoreOverrideCursor();
}

// Brings buttons, boxes and the enabled state in line with busy_, filter_, recurse_ and the login.
// It also stores the page's controls into the working filter, so a caller that has changed that
// filter must refresh the page first, or the old input is written over it.
void AddItemsDialog::RefreshControls() {
  page_->StoreControls();
  save_->setEnabled(settings_.loggedIn);
  defaults_->setEnabled(true);
  ok_->setText(busy_ ? QStringLiteral("Abort") : QStringLiteral("OK"));
  for (QWidget* w : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(contents_), static_cast<QWidget*>(load_),
                     static_cast<QWidget*>(saveAs_)}) {
    w->setEnabled(!busy_);
  }
  // Without the filter switched on there is nothing to apply.
  apply_->setEnabled(!busy_ && filter_);
  // Handle 1 is the one between the panes; QSplitter keeps handle 0 hidden.
  splitter_->handle(1)->setEnabled(!busy_);
  filterBox_->setChecked(filter_);
  recursiveBox_->setChecked(recurse_);
}

void AddItemsDialog::SetBusy(bool busy) {
  busy_ = busy;
  RefreshControls();
}

// Switches page_ to the tab now shown. The order matters: the old page stores its fields while
// page_ still points to it, and only then is the new page filled from the working filter.
void AddItemsDialog::ShowPage(int index) {
  // Radio buttons already changed the working filter; the fields follow before the page changes.
  page_->StoreControls();
  page_ = static_cast<FilterPage*>(tabs_->widget(index));
  pageIndex_ = index;
  page_->Refresh();
}

void AddItemsDialog::SetStatus(const QString& files) {
  files_->setText(files);
  bytes_->setText(BytesStatusText(SelectedByteCount));
}

// Adds the rows that the mode picks to the list and the view, walking into folders if recursion is
// on. It returns only when all rows are done or an abort was requested, handling user input in
// between; the controls that could disturb it are disabled through SetBusy.
void AddItemsDialog::AddRows(AddRowsMode mode) {
  if (busy_) return;
  // A request left over from an earlier operation would stop this one at its first row.
  AbortRequested = false;
  SetBusy(true);
  const int rows = contentsModel_->rowCount();
  // Row numbers run to rows - 1, so five rows give the range 0 to 4. A single row still gets 0 to
  // 1, never the 0 to 0 of a busy indicator.
  progress_->setRange(0, std::max(rows - 1, 1));
  progress_->setValue(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetStatus(Status("Reading, %lu file(s) read ", SelectedFileCount));
  // Taken once before the loop, so later changes of the selection have no effect. The binary
  // search below needs these rows in ascending order.
  const std::vector<int> selected = contents_->SelectedRows();
  auto wanted = [&](int row) {
    if (mode == AddRowsMode::All) return true;
    const bool marked = std::binary_search(selected.begin(), selected.end(), row);
    return mode == AddRowsMode::Marked ? marked : !marked;
  };
  // Null means that every file passes, both here and inside the folder walk.
  const FilterSet* filter = filter_ ? &WorkingFilter : nullptr;
  bool complete = true;
  for (int row = 0; row < rows; ++row) {
    if (!wanted(row)) continue;
    const FolderEntry entry = contentsModel_->entry(row);  // a copy: the rows may be refilled meanwhile
    if (entry.folder) {
      // With recursion off a folder row adds nothing, though the progress bar still moves past it.
      if (recurse_) {
        FolderWalk walk;
        walk.list = &list_;
        walk.view = &view_;
        walk.window = owner_.get();
        walk.folder = entry.path;
        walk.sorted = settings_.sorted;
        walk.filter = filter;
        // The result can be dropped: when an abort stops the walk, AbortRequested stays set and
        // the check at the end of this loop body sees it.
        AddFolderToList(walk);
      }
    } else {
      FilterSet candidate;
      const bool passes =
          !filter || (GetFilterFromFile(owner_.get(), entry.path, candidate) && MatchFilter(filter, &candidate));
      // A path already in the list is passed over, so adding the same rows twice leaves one entry
      // and one view row for each.
      if (passes && !FindPathInList(entry.path, list_, settings_.sorted)) {
        if (FileListNode* node = AddPathToList(entry.path, list_, settings_.sorted)) view_.AddNodeToListView(node);
      }
    }
    // Rows that are not wanted skip this step, so the bar jumps ahead over them.
    progress_->setValue(row);
    if (SelectedFileCount % kStatusEvery == 0) SetStatus(Status("Reading, %lu file(s) read ", SelectedFileCount));
    // Lets the Abort button and the Escape key work during the loop; the request they set is read
    // directly after.
    tessaro::PumpMessages(owner_.get());
    if (AbortRequested) {
      complete = false;
      break;
    }
  }
  // Cleared after use, so that the request does not carry over into the next operation that tests
  // it.
  AbortRequested = false;
  SetStatus(Status(complete ? "Completed, %lu file(s) " : "Aborted, %lu file(s) ", SelectedFileCount));
  progress_->setRange(0, 1);
  progress_->setValue(0);
  // Must come before setFocus, since a disabled widget cannot take the focus.
  SetBusy(false);
  contents_->setFocus();
  QApplication::restoreOverrideCursor();
}

// The single way out of the dialog: commits and closes when idle, asks for an abort while an add
// runs. It does not stop the add itself; it only sets the flag and returns to the message pump
// that called it.
void AddItemsDialog::OkOrAbort() {
  if (!busy_) {
    Commit();
    return;
  }
  if (settings_.confirmCancel) {
    CancelQuestion question{"Do you want to abort the current thread ?", settings_.confirmCancel};
    const int abort = AskCancel(owner_.get(), question);
    // The question can change the "Confirm Cancel" setting; the new value is kept even if the user
    // decides against the abort.
    if (question.confirmCancel) settings_.confirmCancel = *question.confirmCancel;
    if (!abort) return;
  }
  busy_ = false;
  // AddRows or the folder walk sees this after its next pump and ends there; what was added so far
  // stays in the list.
  AbortRequested = true;
  ok_->setText(QStringLiteral("OK"));
}

// Takes over the dialog's state: the working filter becomes the current one, and folder, recursion
// and filter switch go back into the caller's settings. The files need no step here, since they
// entered the list as they were added.
void AddItemsDialog::Commit() {
  // Last-minute input in the open page must reach WorkingFilter before it is copied.
  page_->StoreControls();
  CurrentFilter = WorkingFilter;
  settings_.addFolder = currentFolder_.toStdString();
  // The folder is remembered in the settings in every case, but handed to the writer only when
  // logged in, with the option on and a writer supplied.
  if (settings_.loggedIn && settings_.saveLastAddFolder && settings_.writeAddFolder) {
    settings_.writeAddFolder(settings_.addFolder);
  }
  settings_.recurse = recurse_;
  settings_.applyFilter = filter_;
  view_.FocusFirstRow();
  // Calls the base class on purpose: this class's done leads back through OkOrAbort to Commit and
  // would recurse without end.
  TessaroDialog::done(QDialog::Accepted);
}

void AddItemsDialog::done(int result) {
  // Every way out commits; while an add runs it is the Abort button.
  (void)result;
  OkOrAbort();
}

// There is no cancel that discards: rejecting the dialog commits too, or aborts a running add.
void AddItemsDialog::reject() { OkOrAbort(); }

void AddItemsDialog::closeEvent(QCloseEvent* event) {
  // Ignored so that Qt does not close the window by itself; during an add it has to stay open, and
  // when idle Commit closes it.
  event->ignore();
  OkOrAbort();
}

// Reads a filter file into the working filter and shows it in the open page. When the file cannot
// be loaded, the working filter keeps its values and LoadFilterFromFile has reported the reason.
void AddItemsDialog::LoadFilter() {
  if (busy_) return;
  const std::optional<QString> path = AskFileName({.owner = this,
                                                   .caption = QStringLiteral("Load Filter File"),
                                                   .nameFilters = FileDialogFilterList(kFilterFileFilter),
                                                   .defaultSuffix = QStringLiteral("flt"),
                                                   .objectName = QStringLiteral("loadFilterDialog")});
  if (!path) return;
  SetBusy(true);
  const bool loaded = LoadFilterFromFile(owner_.get(), path->toStdString(), WorkingFilter);
  // Not SetBusy(false), which would store the page's old controls over the filter just loaded. The
  // page is refreshed first, and only then does RefreshControls store it.
  busy_ = false;
  if (loaded) page_->Refresh();
  RefreshControls();
}

void AddItemsDialog::SaveFilterAs() {
  if (busy_) return;
  const std::optional<QString> path = AskFileName({.owner = this,
                                                   .save = true,
                                                   .caption = QStringLiteral("Save Filter As"),
                                                   .nameFilters = FileDialogFilterList(kFilterFileFilter),
                                                   .defaultSuffix = QStringLiteral("flt"),
                                                   .objectName = QStringLiteral("saveFilterDialog")});
  if (!path) return;
  // The file gets the input on screen, whether or not Apply was pressed.
  page_->StoreControls();
  SetBusy(true);
  // A failure has already been reported to the owner, so the result is not needed.
  SaveFilterToFile(owner_.get(), path->toStdString(), WorkingFilter);
  SetBusy(false);
}

void AddItemsDialog::Login() {
  // Does nothing when already logged in or when the caller supplied no login function; the menu
  // entry is disabled in the same cases.
  if (settings_.loggedIn || !settings_.login) return;
  if (!settings_.login(this)) return;
  settings_.loggedIn = true;
  page_->TakeOverFromCurrent();
  RefreshControls();
}

// Mirrors the dialog's tabs and buttons as menu entries. The entries act by clicking the real
// button, so each command has one handler and the menu follows the button's enabled and checked
// state at the time it is built.
void AddItemsDialog::FillContextMenu(QMenu* menu) {
  const char* const tabs[] = {"Filter by &Name", "Filter by &Date", "Filter by S&ize", "Filter by &Attrib"};
  auto* group = new QActionGroup(menu);
  for (int i = 0; i < kFilterPageCount; ++i) {
    QAction* a = menu->addAction(QString::fromLatin1(tabs[i]), this, [this, i] { tabs_->setCurrentIndex(i); });
    // The four tab commands are numbered 30 to 33; the size tab, i = 2, gets 32.
    a->setObjectName(CommandName(30 + i));
    a->setCheckable(true);
    a->setChecked(pageIndex_ == i);
    a->setActionGroup(group);
  }
  menu->addSeparator();
  auto entry = [&](int id, const QString& text, QAbstractButton* button) {
    // With the button as context object, Qt drops the connection if the button is destroyed before
    // the menu.
    QAction* a = menu->addAction(text, button, [button] { button->click(); });
    a->setObjectName(CommandName(id));
    a->setEnabled(button->isEnabled());
    if (button->isCheckable()) {
      a->setCheckable(true);
      a->setChecked(button->isChecked());
    }
    return a;
  };
  entry(2567, QStringLiteral("Enable &Filtering"), filterBox_);
  entry(2979, QStringLiteral("Defa&ults"), defaults_);
  entry(2996, QStringLiteral("&Save"), save_);
  entry(2977, QStringLiteral("A&pply"), apply_);
  entry(2976, QStringLiteral("&Load Filter"), load_);
  entry(2983, QStringLiteral("Sa&ve Filter As"), saveAs_);
  entry(2566, QStringLiteral("&Recurse Subfolder"), recursiveBox_);
  menu->addSeparator();
  QAction* login = menu->addAction(QStringLiteral("Login"), this, [this] { Login(); });
  login->setObjectName(QStringLiteral("cmd2965"));
  login->setEnabled(!settings_.loggedIn && settings_.login != nullptr);
  entry(2999, busy_ ? QStringLiteral("Abort") : QStringLiteral("OK"), ok_);
}

// Builds the menu of the contents list for the rows and selection of this moment. The caller owns
// its lifetime: eventFilter sets it to delete itself on closing, otherwise it would live as long
// as the dialog.
QMenu* AddItemsDialog::BuildListMenu() {
  auto* menu = new QMenu(this);
  const int rows = contentsModel_->rowCount();
  const int selected = static_cast<int>(contents_->SelectedRows().size());
  QMenu* add = menu->addMenu(QStringLiteral("Add"));
  const struct {
    AddRowsMode mode;
    const char* text;
    bool enabled;
  } adds[] = {{AddRowsMode::All, "All", rows > 0},
              {AddRowsMode::Marked, "Marked (CTRL-S)", selected > 0},
              {AddRowsMode::NotMarked, "Not Marked", selected < rows}};
  for (const auto& a : adds) {
    // The mode is captured by value, because the array is gone by the time an entry is chosen.
    QAction* action = add->addAction(QString::fromLatin1(a.text), this, [this, mode = a.mode] { AddRows(mode); });
    action->setObjectName(CommandName(static_cast<int>(a.mode)));
    action->setEnabled(a.enabled && !busy_);
  }
  contents_->FillViewMenu(menu->addMenu(QStringLiteral("View")));
  sort_.FillSortMenu(menu->addMenu(QStringLiteral("Sort")),
                     [this] { sort_.Apply(contentsModel_, contents_->details()->header()); });
  return menu;
}

// Handles keys and context menus before the watched widgets see them. Returning true swallows the
// event; everything not handled goes to the base class, except other keys on the tab strip, which
// go on to the strip itself.
bool AddItemsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tabs_->tabBar() && event->type() == QEvent::KeyPress) {
    // The tab strip: Right and Left wrap round, Down moves into the page.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (StepTabRound(tabs_, key)) return true;
    if (key == Qt::Key_Down) {
      page_->StoreControls();
      page_->Refresh();  // the radio button that is on takes the focus
      return true;
    }
    return false;
  }
  const bool inList = watched != tree_;
  if (event->type() == QEvent::ContextMenu && inList) {
    QMenu* menu = BuildListMenu();
    // popup returns at once while the menu is still open, so it cannot be deleted here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // Handled here so that Escape takes the same path as the OK button even while a view has the
      // focus.
      OkOrAbort();
      return true;
    }
    // Tab goes from the tree to the contents list and from there to OK. Shift+Tab arrives as
    // another key and keeps its usual effect.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      (inList ? static_cast<QWidget*>(ok_) : static_cast<QWidget*>(contents_))->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return TessaroDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes. The results are then in list, view, settings and CurrentFilter,
// so there is no return value to check.
void RunAddItemsDialog(QWidget* owner, FileList& list, FileListView& view, AddItemsSettings& settings) {
  AddItemsDialog dialog(owner, list, view, settings);
  dialog.exec();
}

}  // namespace tessaro::ui
