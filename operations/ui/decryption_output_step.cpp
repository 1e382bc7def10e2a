// Step 2 of the decryption wizard: the entries of the chosen files, of which the user may remove some,
// the output folder, how much of each stored path is restored below it, and the rules for files that
// exist and for file times.

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

#include "archive/archive_labels.h"
#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "archive/ui/archive_contents_model.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "platform/errors.h"
#include "platform/file_utils.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "resources/messages.h"
#include "selection/ui/file_count_status.h"
#include "selection/ui/folder_browser_dialog.h"
#include "selection/ui/item_view_stack.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/option_widgets.h"
#include "widgets/question_dialog.h"

namespace tessaro::ui {
namespace {

constexpr int kListView = 2061;
constexpr int kRestoreBox = 2220;
constexpr int kOverwriteBox = 2221;
constexpr int kFileTimeBox = 2222;
constexpr int kFolderField = 2361;
constexpr int kListDelay = 50;  // ms after the step shows
constexpr int kDeleteMarked = 145;
constexpr int kDeleteNotMarked = 146;

// The columns' widths in dialog units, the date and time wide enough for their text.
void SetEntryColumnWidths(QTreeView* view) {
  // One width per column, in column order. A column added to the model without a width here would
  // start from 0, since the rest of the array is filled with zeros.
  const int units[ArchiveContentsModel::kColumnCount] = {140, 110, 50, 50, 50, 75, 75};
  const QFontMetrics metrics(view->font());
  for (int column = 0; column < ArchiveContentsModel::kColumnCount; ++column) {
    int width = DialogUnits(view, units[column], 0).width();
    if (column == ArchiveContentsModel::kModified)
      width = std::max(width, metrics.horizontalAdvance(QStringLiteral("00/00/0000  00:00:00  ")));
    view->setColumnWidth(column, width);
  }
}

// The code of a compression label ("---" 0, "ZIP" 1, ...).
uint32_t CompressionCodeOf(std::string_view label) {
  // The search stops at the first empty label, so the codes must run from 0 without a gap. For
  // "ZIP", code 0 gives "---" and does not match, code 1 does and is returned. An unknown label
  // falls through to 0, the same result as "---".
  for (uint32_t code = 0; !CompressionLabel(code).empty(); ++code) {
    if (CompressionLabel(code) == label) return code;
  }
  return 0;
}

}  // namespace

// Builds the controls and leaves the list empty; ListEntries fills it once the dialog shows.
// settings_ refers to the running settings in the context, so a choice made here also stays when
// the step is cancelled.
DecryptionOutputStep::DecryptionOutputStep(QWidget* owner, DecryptionWizardContext& context)
    : WizardStep(owner, {212, 31, QStringLiteral("Decryption Wizard (Step 2 of 4) - Select Output Folder")}),
      context_(context),
      settings_(context.settings->decryption) {
  const DecryptionSettings builtIn;
  constexpr bool kImmediate = true;  // the wizard's choices change the running settings at once
  model_ = new ArchiveContentsModel(this);
  view_ = Numbered(new ItemViewStack(model_, this), kListView);
  view_->NameViews(QStringLiteral("Entries to decrypt"));
  view_->details()->setTextElideMode(Qt::ElideMiddle);
  SetEntryColumnWidths(view_->details());
  // Both views get the filter because the Delete key goes to whichever of them has the focus. The
  // casts give the braced list one common element type.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(view_->details()),
                               static_cast<QAbstractItemView*>(view_->icons())})
    v->installEventFilter(this);
  view_->ConnectListCommands([this](QMenu* menu) { FillListMenu(menu); },
                              [this](int column) {
                                sort_.HeaderClicked(column);
                                ApplySort();
                              });
  const FileCountStatus counts = MakeFileCountStatus(this);
  files_ = counts.files;
  bytes_ = counts.bytes;
  progress_ = counts.progress;

  auto* restore = new ChoiceOption(this, kRestoreBox, QStringLiteral("&Restore Path/Folder:"),
                                   {QStringLiteral("Minimal"), QStringLiteral("Maximal"),
                                    QStringLiteral("None (Files Only)"), QStringLiteral("Complete")},
                                   &settings_.createFolder, builtIn.createFolder, kImmediate);
  auto* overwrite = new ChoiceOption(this, kOverwriteBox, QStringLiteral("&Overwrite Existing Files:"),
                                     {QStringLiteral("Ask"), QStringLiteral("Never"), QStringLiteral("Always"),
                                      QStringLiteral("Newer"), QStringLiteral("Older")},
                                     &settings_.modeOverWrite, builtIn.modeOverWrite, kImmediate);
  auto* fileTime = new ChoiceOption(this, kFileTimeBox, QStringLiteral("File &Time:"),
                                    {QStringLiteral("Retain original file time"),
                                     QStringLiteral("Set to today's date/time")},
                                    &settings_.restoreFileTime, builtIn.restoreFileTime, kImmediate);
  // Loading comes before the connection below. A change signalled while loading would otherwise
  // reach Refresh, which uses folder_ and browse_, and these are created further down.
  for (ChoiceOption* option : {restore, overwrite, fileTime}) option->Load();
  restore_ = restore->box();
  overwrite_ = overwrite->box();
  fileTime_ = fileTime->box();
  connect(restore, &BoundOption::changed, this, [this] {
    ShowNames();
    Refresh();
  });
  folder_ = Numbered(new QLineEdit(QString::fromStdString(settings_.outputFolder), this), kFolderField);
  browse_ = NewButton(QStringLiteral("Bro&wse"), this, kBrowseButton);
  connect(browse_, &QPushButton::clicked, this, &DecryptionOutputStep::Browse);

  auto* status = new QHBoxLayout;
  status->addWidget(files_);
  status->addWidget(bytes_);
  status->addWidget(progress_, 1);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse_);
  auto* form = new QFormLayout;
  form->addRow(NewLabelFor(QStringLiteral("Output &Folder:"), folder_), folderRow);
  form->addRow(restore->label(), restore_);
  form->addRow(overwrite->label(), overwrite_);
  form->addRow(fileTime->label(), fileTime_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(status);
  layout->addLayout(form);
  layout->addLayout(StandardButtons());

  // Name, date and sizes in view without scrolling.
  setMinimumWidth(DialogUnits(this, 420, 0).width());
  // Cleared before the listing is scheduled, so that a request left over from an earlier run is
  // not still set when it starts.
  AbortRequested = false;
  busy_ = true;  // until the entries are listed
  Refresh();
  // Passing this as the context object drops the timer if the step is destroyed before it fires.
  QTimer::singleShot(kListDelay, this, &DecryptionOutputStep::ListEntries);
}

// Reads the entries of the chosen archives, then hands the groups to the job list and the rows to
// the model. busy_ stays set until both are in place, which keeps RemoveEntries, Validate and Next
// from working on a half-filled list.
void DecryptionOutputStep::ListEntries() {
  DecryptionJobList& jobs = context_.jobList;
  busy_ = true;
  Refresh();
  GuiOwner owner(this);
  ArchiveListing listing;
  ListArcFiles(&owner, jobs.archives, settings_.createFolder, &listing, {});
  // The entries of the archives read to their end, in the order read: an archive that failed to list
  // has been reported and is left out.
  std::vector<ArchiveContentsModel::Row> rows;
  uint64_t bytes = 0;
  // The records lie in one flat sequence, and the groups tell how many belong to each archive.
  // With groups of 2 and 3 inputs, records 0 and 1 get archive 0 and records 2 to 4 get archive 1.
  // The check against end() stops the walk if there are fewer records than inputs.
  auto record = listing.entries.begin();
  for (size_t archive = 0; archive < listing.groups.size(); ++archive) {
    for (size_t i = 0; i < listing.groups[archive].inputs.size() && record != listing.entries.end(); ++i, ++record) {
      bytes += record->sourceSize;
      // The stored number is the position in listing.groups, which becomes jobs.groups below.
      // RemoveEntries uses it as an index, so groups must not be moved or dropped while the rows
      // exist.
      rows.push_back({static_cast<int>(archive), *record});
    }
  }
  // Must run before rows is moved into the model, as last refers into it. With no rows the former
  // values stay, which does no harm to step 3: Next is disabled while the count is 0.
  if (!rows.empty()) {
    const ArchiveEntryRecord& last = rows.back().record;
    jobs.type = last.encryptionType;
    jobs.mode = last.cipherMode;
    jobs.order = last.cipherOrder;
    jobs.compression = CompressionCodeOf(last.compressionLabel);
  }
  // The counts and the groups are set before ShowNames and Refresh, which read them for the status
  // texts, the shared path part and the Next button.
  SelectedFileCount = rows.size();
  SelectedByteCount = bytes;
  jobs.groups = std::move(listing.groups);
  model_->AppendRows(std::move(rows));
  ShowNames();
  busy_ = false;
  Refresh();
  // NoUpdate makes the first row current without selecting it, so the keyboard has a starting
  // point but the row is not marked.
  if (model_->rowCount() > 0) view_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
  nextButton()->setFocus();
}

// Shows each name without the leading part that the restore mode leaves out, and renews the status
// texts. It must run again after a change of the mode or of the groups, because the function given
// to the model keeps the values of this call.
void DecryptionOutputStep::ShowNames() {
  const uint32_t mode = settings_.createFolder;
  std::optional<uint32_t> minimal;
  if (mode == kFolderMinimal) {
    std::vector<std::string_view> names;
    // The minimal count is taken over the entries of all archives together, not per archive. The
    // views point into the groups' strings, so they are used only within this call.
    for (const OutputGroup& group : context_.jobList.groups) {
      for (const OutputInput& input : group.inputs) names.emplace_back(input.szPath);
    }
    minimal = MinimalSkipCount(names);
  }
  model_->SetNameShown([mode, minimal](const ArchiveContentsModel::Row& row) {
    const std::string& name = row.record.szName;
    // substr throws when the start lies beyond the end, hence the limit: a skip count of 8 on a
    // name of 5 characters gives an empty text.
    return name.substr(std::min<size_t>(SkipCountOf(mode, name, minimal), name.size()));
  });
  files_->setText(ToQString(FormatText("Completed, %lu file(s) ", {Arg(static_cast<uint64_t>(SelectedFileCount))})));
  bytes_->setText(BytesStatusText(SelectedByteCount));
}

// Brings the controls in line with the settings and busy_. The settings hold positions in the
// boxes' lists, so the order of the texts in the constructor must stay the order of the values.
// Setting an index that is already current emits no signal, so the call from the restore box's
// change does not repeat itself.
void DecryptionOutputStep::Refresh() {
  restore_->setCurrentIndex(static_cast<int>(settings_.createFolder));
  overwrite_->setCurrentIndex(static_cast<int>(settings_.modeOverWrite));
  fileTime_->setCurrentIndex(static_cast<int>(settings_.restoreFileTime));
  nextButton()->setEnabled(!busy_ && SelectedFileCount != 0);
  backButton()->setEnabled(!busy_);
  cancelButton()->setEnabled(!busy_);
  // With the complete path restored, the output folder is not used; Validate skips its checks in
  // the same case.
  const bool folder = settings_.createFolder != kFolderComplete;
  folder_->setEnabled(folder);
  browse_->setEnabled(folder && !busy_);
}

void DecryptionOutputStep::RemoveEntries(bool marked) {
  if (busy_) return;
  const std::vector<int> selected = view_->SelectedRows();
  std::vector<int> rows;
  if (marked) {
    rows = selected;
  } else {
    // Collects the rows that are not selected by walking both lists once, which needs selected in
    // ascending order. With 5 rows and 1 and 3 selected, rows becomes 0, 2, 4. With nothing
    // selected it becomes every row.
    for (int row = 0, next = 0; row < model_->rowCount(); ++row) {
      if (next < static_cast<int>(selected.size()) && selected[next] == row) {
        ++next;
      } else {
        rows.push_back(row);
      }
    }
  }
  std::vector<OutputGroup>& groups = context_.jobList.groups;
  // The groups and counts are reduced while the row numbers still fit the model; RemoveRows comes
  // after the loop because it shifts them. A group that becomes empty stays in its place, as later
  // rows find their group by position.
  for (int row : rows) {
    const ArchiveContentsModel::Row& entry = model_->RowAt(row);
    std::vector<OutputInput>& inputs = groups[static_cast<size_t>(entry.archive)].inputs;
    const auto it = std::find_if(inputs.begin(), inputs.end(),
                                 [&](const OutputInput& in) { return in.szPath == entry.record.szName; });
    // One input goes per removed row, so of two entries with the same name in one archive the
    // other remains.
    if (it != inputs.end()) inputs.erase(it);
    SelectedFileCount -= 1;
    SelectedByteCount -= entry.record.sourceSize;
  }
  model_->RemoveRows(rows);
  ShowNames();  // the part all entries share may be longer now
  Refresh();
}

void DecryptionOutputStep::SetRestoreMode(uint32_t mode) {
  // A mode above the last one has no item in the restore box and is ignored.
  if (busy_ || mode > kFolderComplete) return;
  settings_.createFolder = mode;
  ShowNames();
  Refresh();
}

void DecryptionOutputStep::Browse() {
  std::string path = folder_->text().toStdString();
  // Any result but 1 leaves the field as it was. The chosen path reaches the settings only through
  // Store.
  if (RunBrowseForFolder(this, ToQString(MessageText(kMsgDecryptionFolder)), path) != 1) return;
  folder_->setText(QString::fromStdString(path));
}

void DecryptionOutputStep::ApplySort() { sort_.Apply(model_, view_->details()->header()); }

void DecryptionOutputStep::Cancel() {
  if (busy_) {
    AbortRequested = true;
    return;
  }
  WizardStep::Cancel();
}

void DecryptionOutputStep::reject() {
  // Ignored while busy_, so that the dialog does not end while ListEntries still has rows to fill
  // in.
  if (!busy_) WizardStep::reject();
}

// Validate reads the stored folder and not the field, so Store has to run before it.
void DecryptionOutputStep::Store() { settings_.outputFolder = folder_->text().trimmed().toStdString(); }

bool DecryptionOutputStep::Validate() {
  if (busy_) return false;
  if (settings_.createFolder == kFolderComplete) return true;
  GuiOwner owner(this);
  if (settings_.outputFolder.empty()) {
    owner.ShowInfo("Info", "Please enter an output folder !");
    folder_->setFocus();
    return false;
  }
  std::error_code error;
  // This overload reports a failure through error instead of throwing. A path that cannot be
  // examined counts as no folder and leads to the question below.
  if (std::filesystem::is_directory(settings_.outputFolder, error)) return true;
  const QString question =
      ToQString(FormatText("Folder '%s' does not exist ! Do you want to create it ?", {Arg(settings_.outputFolder)}));
  if (AskQuestionDialog(this, QStringLiteral("Confirm Folder Creation"), question) != 1) return false;
  return CreateSubDirs(&owner, settings_.outputFolder + "/") != 0;
}

int DecryptionOutputStep::OpenNext() {
  std::vector<OutputGroup>& groups = context_.jobList.groups;
  // Done only now, when the mode and the remaining entries are final, and before the copy below,
  // so that the copied groups carry the counts.
  ComputeSkipCounts(settings_.createFolder, groups);
  // An archive none of whose entries is left is not part of the job: it is neither read nor wiped.
  std::vector<OutputGroup> kept;
  for (const OutputGroup& group : groups) {
    if (!group.inputs.empty()) kept.push_back(group);
  }
  // The later steps see only the groups with entries; the second swap brings the full list back
  // for the user's return to this step. With groups of 2, 0 and 1 entries the job gets two groups,
  // while the rows of the third still carry archive 2, which is valid only in the full list.
  std::swap(groups, kept);
  const KeepSelectedCounts counts;
  DecryptionKeyStep step(this, context_);
  const int result = step.exec();
  std::swap(groups, kept);
  return result;
}

bool DecryptionOutputStep::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveEntries(true);
    // The key is consumed even when RemoveEntries refuses because of busy_, so the view does not
    // act on it either.
    return true;
  }
  return WizardStep::eventFilter(watched, event);
}

void DecryptionOutputStep::FillListMenu(QMenu* menu) {
  QMenu* remove = menu->addMenu(QStringLiteral("Delete from List"));
  remove->setEnabled(!busy_);
  remove->addAction(QStringLiteral("Marked"), this, [this] { RemoveEntries(true); })
      ->setObjectName(CommandName(kDeleteMarked));
  remove->addAction(QStringLiteral("Not Marked"), this, [this] { RemoveEntries(false); })
      ->setObjectName(CommandName(kDeleteNotMarked));
  view_->FillViewMenu(menu->addMenu(QStringLiteral("View")));
  sort_.FillSortMenu(menu->addMenu(QStringLiteral("Sort")), [this] { ApplySort(); }, kContentsSortEntries);
}

void DecryptionOutputStep::FillContextMenu(QMenu* menu) {
  // The entries stand in the order of the box's items, here and in the two menus below, and must
  // be kept so when a choice is added. This one is off during the listing, when SetRestoreMode
  // refuses a change too.
  AddChoiceMenu(menu, QStringLiteral("Restore Path/Folder"), restore_,
                {{"Minimal folder structure", 176},
                 {"Maximal folder structure", 177},
                 {"No folder, files only", 178},
                 {"Complete (drive + path)", 179}})
      ->setEnabled(!busy_);
  AddChoiceMenu(menu, QStringLiteral("On File Existence"), overwrite_,
                {{"Ask for action", 290},
                 {"Never overwrite", 291},
                 {"Always overwrite", 292},
                 {"Overwrite if newer", 293},
                 {"Overwrite if older", 294}});
  AddChoiceMenu(menu, QStringLiteral("File Time"), fileTime_, {{"Retain original", 188}, {"Set to current", 189}});
  AddButtonEntry(menu, QStringLiteral("Bro&wse for Folder"), browse_);
  menu->addSeparator();
  FillListMenu(menu);
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
