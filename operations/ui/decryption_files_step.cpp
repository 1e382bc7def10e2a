// Step 1 of the decryption wizard: the encrypted files, with Add Items, list files and drops; files of
// no known kind are left out without a message.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>

#include "archive/archive_reader.h"
#include "archive/ui/archive_contents_dialog.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "selection/ui/item_view_stack.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kContentsButton = 2994;

FileSelectionSetup DecryptionSelection(DecryptionWizardContext& context) {
  FileSelectionSetup setup =
      SelectionSetupOf({211, 30, QStringLiteral("Decryption Wizard (Step 1 of 4) - File Selection"), true, false},
                       kDecryptionWizard, context, context.settings->decryption);
  // Only encrypted files are listed.
  setup.list.accept = [](const FileListNode& node) {
    return ClassifyEncryptedFile(node.szPath) != ArchiveKind::NotAnArchive;
  };
  return setup;
}

}  // namespace

DecryptionFilesStep::DecryptionFilesStep(QWidget* owner, DecryptionWizardContext& context)
    : FileSelectionStep(owner, DecryptionSelection(context)), context_(context) {
  contents_ = NewButton(QStringLiteral("View Contents"), this, kContentsButton);
  connect(contents_, &QPushButton::clicked, this, &DecryptionFilesStep::ViewContents);
  // Next and View Contents both depend on the selected rows, so each change of the selection has
  // to refresh the buttons.
  connect(panel()->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Refresh(); });
  connect(panel()->view(), &ItemViewStack::rowActivated, this, &DecryptionFilesStep::OpenRow);
  BuildLayout({contents_});
}

bool DecryptionFilesStep::NextAllowed() const { return !panel()->view()->SelectedRows().empty(); }

void DecryptionFilesStep::Refresh() {
  FileSelectionStep::Refresh();
  contents_->setEnabled(!busy() && NextAllowed());
}

std::vector<std::string> DecryptionFilesStep::SelectedArchives() const {
  std::vector<std::string> archives;
  // Each path is inserted at the front, which reverses the order: rows returned as 1, 3, 5 give
  // the archives of rows 5, 3, 1. A row without a node is skipped.
  for (int row : panel()->view()->SelectedRows()) {
    if (const FileListNode* node = panel()->model()->NodeAt(row))
      archives.insert(archives.begin(), node->szPath);
  }
  return archives;
}

// The common way on for the Next button and for an activated row. The job list is filled before
// the output step is built, since that step receives the same context_; an empty list counts as
// having come back.
int DecryptionFilesStep::OpenOutputStep(std::vector<std::string> archives) {
  if (archives.empty()) return kStepBack;
  context_.jobList.archives = std::move(archives);
  return RunLaterSteps([this] {
    // Declared before the step, so it is destroyed after it.
    const KeepSelectedCounts counts;
    DecryptionOutputStep step(this, context_);
    return step.exec();
  });
}

int DecryptionFilesStep::OpenNext() { return OpenOutputStep(SelectedArchives()); }

// An activated row goes on with its own archive alone, whatever else was selected before. This
// path does not go through OpenNext, so it handles the result itself: kCloseChain closes this step
// too, and any other result is treated as a return to it.
void DecryptionFilesStep::OpenRow(int row) {
  if (busy()) return;
  const FileListNode* node = panel()->model()->NodeAt(row);
  if (!node) return;
  panel()->view()->SelectRow(row);
  if (OpenOutputStep({node->szPath}) == kCloseChain) {
    CloseChain();
    return;
  }
  Returned();
}

void DecryptionFilesStep::ViewContents() {
  const std::vector<std::string> archives = SelectedArchives();
  // Tested here as well as in Refresh, so that a call while the step is busy or nothing is
  // selected does nothing.
  if (busy() || archives.empty()) return;
  const KeepSelectedCounts counts;
  ShowArchiveContents(this, archives);
}

void DecryptionFilesStep::StartListShown() {
  QAbstractItemView* view = panel()->view()->current();
  // A selection that already exists is left alone. Otherwise every row is selected, so that Next
  // can be used at once.
  if (panel()->model()->rowCount() == 0 || view->selectionModel()->hasSelection()) return;
  view->selectAll();
  view->setFocus();
  Refresh();
}

void DecryptionFilesStep::FillContextMenu(QMenu* menu) {
  FileSelectionStep::FillContextMenu(menu);
  menu->addSeparator();
  AddButtonEntry(menu, QStringLiteral("View Contents"), contents_);
}

}  // namespace tessaro::ui
