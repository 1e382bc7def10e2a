// Step 2 of the encryption wizard: one archive or one output per file, and their names.

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "operations/ui/archive_browse_dialog.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/review_list.h"
#include "platform/errors.h"
#include "platform/file_utils.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "resources/messages.h"
#include "resources/stored_extractor.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/question_dialog.h"

namespace tessaro::ui {
namespace {

constexpr int kSingleButton = 2514;
constexpr int kArchiveField = 2515;
constexpr int kMultipleButton = 2516;
constexpr int kExtensionField = 2517;
constexpr int kSfxBox = 2174;
constexpr int kFillDelay = 50;  // ms after the step shows

// The archive name completed as the wizard does: "." and the extension when the name has no dot.
std::string WithExtension(std::string path, const EncryptionSettings& settings) {
  // Only the file name is searched, so dots in folder names do not count: with the extension
  // "enc", "/a/v1.2/data" becomes "/a/v1.2/data.enc", while "/a/data.old" stays. With the
  // self-extracting switch on, nothing is added here.
  if (FindFileName(path).find('.') == std::string_view::npos && !settings.convertToSfx)
    path += "." + settings.extensionName;
  return path;
}

}  // namespace

// Shows the running settings. The output mode and the self-extracting switch are written back on
// each change, while the two names wait in their fields until Store, Browse or Validate takes
// them.
EncryptionOutputStep::EncryptionOutputStep(QWidget* owner, EncryptionWizardContext& context)
    : WizardStep(owner, {207, 21, QStringLiteral("Encryption Wizard (Step 2 of 4) - Select Output Mode")}),
      context_(context),
      settings_(context.settings->encryption) {
  single_ = Numbered(new QRadioButton(QStringLiteral(" &Single Output File: "), this), kSingleButton);
  archive_ = Numbered(new QLineEdit(QString::fromStdString(settings_.archiveName), this), kArchiveField);
  SetControlName(archive_, QStringLiteral("Single Output File"));
  browse_ = NewButton(QStringLiteral("Bro&wse"), this, kBrowseButton);
  multiple_ = Numbered(new QRadioButton(QStringLiteral(" &Multiple Output Files (foo.bar -> foo.bar.extension):"), this),
                       kMultipleButton);
  extension_ = Numbered(new QLineEdit(QString::fromStdString(settings_.extensionName), this), kExtensionField);
  SetControlName(extension_, QStringLiteral("Extension"));
  sfx_ = Numbered(
      new QCheckBox(QStringLiteral(" Create self-decrypting Windows file (adds an 'e&xe' extension, + ~170 KB)"), this),
      kSfxBox);
  // A build without the extractor program shows the switch off and disabled.
  if (!HasStoredExtractor()) {
    sfx_->setEnabled(false);
    sfx_->setToolTip(QStringLiteral("This program was built without the extractor of self-extracting files."));
    // The setting is cleared as well as the box, because WithExtension tests the setting and would
    // otherwise leave the extension off.
    settings_.convertToSfx = 0;
  }
  sfx_->setChecked(settings_.convertToSfx != 0);

  auto* grid = new QGridLayout;
  grid->addWidget(single_, 0, 0, 1, 2);
  grid->addWidget(archive_, 1, 0);
  grid->addWidget(browse_, 1, 1);
  grid->addWidget(multiple_, 2, 0, 1, 2);
  grid->addWidget(extension_, 3, 0);
  grid->addWidget(sfx_, 4, 0, 1, 2);
  // The selection, shown as in step 1 but not edited here.
  review_ = new ReviewList(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(review_, 1);
  layout->addLayout(grid);
  layout->addLayout(StandardButtons());
  // Put off until the event loop runs, so that the dialog can appear before the filling starts.
  QTimer::singleShot(kFillDelay, this, &EncryptionOutputStep::FillList);

  // clicked comes from the user's action, so the setChecked calls in SetMode do not call SetMode
  // again.
  connect(single_, &QRadioButton::clicked, this, [this] { SetMode(1); });
  connect(multiple_, &QRadioButton::clicked, this, [this] { SetMode(0); });
  connect(browse_, &QPushButton::clicked, this, &EncryptionOutputStep::Browse);
  // toggled also fires for setChecked, so when SetMode unticks the box the setting is cleared with
  // it. For the start value this needs the connection made before the SetMode call below.
  connect(sfx_, &QCheckBox::toggled, this, [this](bool on) { settings_.convertToSfx = on ? 1 : 0; });
  SetMode(settings_.outputMode == 1 ? 1 : 0);
  nextButton()->setFocus();
}

// Next stays off during the filling, so that step 3 cannot be opened over a half-filled list while
// the dialog is live.
void EncryptionOutputStep::FillList() {
  nextButton()->setEnabled(false);
  // Back sets AbortRequested: the filling ends at once.
  review_->Fill(*context_.files, [] { return true; });
  nextButton()->setEnabled(true);
  nextButton()->setFocus();
}

bool EncryptionOutputStep::filling() const { return review_->filling(); }

void EncryptionOutputStep::FillListMenu(QMenu* menu) { review_->FillListMenu(menu); }

// Serves the start value, the radio buttons and the context menu. Mode 0 unticks the
// self-extracting box but does not disable it.
void EncryptionOutputStep::SetMode(uint32_t mode) {
  settings_.outputMode = mode;
  if (mode == 0) sfx_->setChecked(false);
  single_->setChecked(mode == 1);
  multiple_->setChecked(mode == 0);
  archive_->setEnabled(mode == 1);
  browse_->setEnabled(mode == 1);
  extension_->setEnabled(mode == 0);
}

void EncryptionOutputStep::Browse() {
  const QString path = AskArchiveName(this, archive_->text());
  if (path.isEmpty()) return;
  settings_.archiveName = WithExtension(path.toStdString(), settings_);
  archive_->setText(QString::fromStdString(settings_.archiveName));
}

// The flag is shared with the other steps; FileSelectionStep::Returned sets it back to false.
void EncryptionOutputStep::LeavingBack() { AbortRequested = true; }

// Keeps the names exactly as typed, without trimming or completing them, so unfinished text is
// accepted here; Validate does the checks.
void EncryptionOutputStep::Store() {
  settings_.extensionName = extension_->text().toStdString();
  settings_.archiveName = archive_->text().toStdString();
}

bool EncryptionOutputStep::CheckArchiveName() {
  GuiOwner owner(this);
  const std::string typed = archive_->text().trimmed().toStdString();
  if (typed.empty()) {
    owner.ShowInfo("Info", "Please enter an output filename !");
    archive_->setFocus();
    return false;
  }
  // Example: with the start folder "/home/u" and the extension "enc", a typed "out" becomes
  // "/home/u/out", then "/home/u/out.enc", and the folder tested below is "/home/u".
  const std::optional<std::string> absolute = CombinePath(context_.startFolder, typed);
  if (!absolute) return false;
  // Stored and shown before the folder question, so the completed name remains in the field when
  // the user declines. The next try adds no second extension, since the name now has a dot.
  settings_.archiveName = WithExtension(*absolute, settings_);
  archive_->setText(QString::fromStdString(settings_.archiveName));
  const std::string folder = RemoveFileSpec(settings_.archiveName);
  std::error_code error;
  // The error_code overload does not throw; a folder that cannot be examined counts as absent and
  // leads to the question.
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  const QString question =
      ToQString(FormatText("Folder '%s' does not exist ! Do you want to create it ?", {Arg(folder)}));
  if (AskQuestionDialog(this, QStringLiteral("Confirm Folder Creation"), question) != 1) return false;
  return CreateSubDirs(&owner, settings_.archiveName) != 0;
}

// The archive name is checked in single-file mode only, the extension in the other mode only,
// where it is trimmed and must not be empty.
bool EncryptionOutputStep::Validate() {
  if (settings_.outputMode == 1) return CheckArchiveName();
  settings_.extensionName = extension_->text().trimmed().toStdString();
  if (!settings_.extensionName.empty()) return true;
  GuiOwner(this).ShowInfo("Info", "Please enter a file extension !");
  extension_->setFocus();
  return false;
}

int EncryptionOutputStep::OpenNext() {
  // Step 3 lives on the stack for its modal run, so its destructor has cleared the key and vector
  // fields before the result is returned.
  EncryptionKeyStep step(this, context_);
  return step.exec();
}

void EncryptionOutputStep::FillContextMenu(QMenu* menu) {
  const struct {
    const char* text;
    int command;
    uint32_t mode;
  } modes[] = {{"&Single Output", kSingleButton, 1}, {"&Multiple Output", kMultipleButton, 0}};
  for (const auto& m : modes) {
    // The mode is copied into the lambda because the table is a local array, gone once this
    // function returns, while the entry can be chosen later.
    QAction* action = menu->addAction(QString::fromLatin1(m.text), this, [this, mode = m.mode] { SetMode(mode); });
    action->setObjectName(CommandName(m.command));
    action->setCheckable(true);
    action->setChecked(settings_.outputMode == m.mode);
  }
  AddCheckEntry(menu, QStringLiteral("Create E&xecutable"), sfx_)->setObjectName(CommandName(kSfxBox));
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
