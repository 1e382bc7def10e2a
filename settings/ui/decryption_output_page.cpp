/*
 * Builds the controls for five decryption settings and binds each one to the page's working copy,
 * so that the base class can load, store and reset them through the options passed to Bind. The
 * constructor makes the options first and then puts their labels, boxes and fields into the
 * layouts; the context menu is filled later from the same options. No control here depends on
 * another, so the base class's empty Refresh is enough.
 */
#include "settings/ui/decryption_output_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/message_ids.h"
#include "selection/ui/folder_browser_dialog.h"
#include "settings/settings_table.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

constexpr int kRestoreBox = 2220;
constexpr int kOverwriteBox = 2221;
constexpr int kFileTimeBox = 2222;
constexpr int kReadOnlyBox = 2650;
constexpr int kHiddenBox = 2651;
constexpr int kSystemBox = 2652;
constexpr int kTemporaryField = 2653;
// Passed to each option of the page: an edit stays in the control until the page is read into the
// working copy.
constexpr bool kOnSave = false;

// Bits of "Restore Attributes".
constexpr uint32_t kReadOnlyBit = 1;
constexpr uint32_t kHiddenBit = 2;
constexpr uint32_t kSystemBit = 4;

}  // namespace

// Save writes just the values listed here, so a value bound below must also stand in the list. If
// writing "Mode OverWrite" fails, "Create Folder" is already written and the three after it are
// not.
DecryptionOutputPage::DecryptionOutputPage(QWidget* parent, SettingsModel& model)
    : BoundSettingsPage(parent, model, kDecryptionSection,
                        {"Create Folder", "Mode OverWrite", "Restore FileTime", "Restore Attributes",
                         "Temporary Folder"}) {
  auto choice = [this](int id, const char* label, int texts, std::string_view value) {
    return Bind(new ChoiceOption(this, id, QString::fromUtf8(label), TextList(texts), Number(value),
                                 BuiltInNumber(value), kOnSave));
  };
  // The three attribute boxes are bound to one number and differ only in their bit, so storing one
  // must leave the other two bits alone. A value of 5 (1 + 4) means read-only and system are
  // restored and hidden is not.
  auto attribute = [this](int id, const char* text, uint32_t bit) {
    return Bind(new CheckOption(this, id, QString::fromUtf8(text), Number("Restore Attributes"),
                                BuiltInNumber("Restore Attributes"), kOnSave, bit));
  };
  restore_ = choice(kRestoreBox, "Restore &Path/Folder", kMsgFolderStructures, "Create Folder");
  overwrite_ = choice(kOverwriteBox, "&Overwrite Existing Files", kMsgExtractOverwriteChoices, "Mode OverWrite");
  fileTime_ = choice(kFileTimeBox, "File T&ime:", kMsgFileTimeChoices, "Restore FileTime");
  readOnly_ = attribute(kReadOnlyBox, " Restore &Read-Only File Attribute", kReadOnlyBit);
  hidden_ = attribute(kHiddenBox, " Restore &Hidden File Attribute ", kHiddenBit);
  system_ = attribute(kSystemBox, " Restore Syste&m File Attribute", kSystemBit);
  temporary_ = Bind(new PathOption(
      this, kTemporaryField, kBrowseButton, QStringLiteral("Temporary Folder"), Path("Temporary Folder"),
      BuiltInPath("Temporary Folder"),
      [](QWidget* parent, const QString& current) {
        // `path` goes in as the starting folder and comes back as the chosen one; when the picker
        // returns false, the result is an empty string instead of the unchanged path.
        std::string path = current.toStdString();
        return RunBrowseForFolder(parent->window(), Text(kMsgDecryptionTempFolder), path) ? QString::fromStdString(path)
                                                                                           : QString();
      },
      kOnSave));
  temporary_->browse()->setText(QStringLiteral(" &Browse "));
  temporary_->label()->hide();  // the group's title names the field

  auto* grid = new QGridLayout;
  int row = 0;
  for (ChoiceOption* option : {restore_, overwrite_, fileTime_}) {
    grid->addWidget(option->label(), row, 0);
    grid->addWidget(option->box(), row++, 1);
  }
  // The empty third column takes the spare width, which keeps the boxes close to their labels.
  grid->setColumnStretch(2, 1);
  auto* folder = new QGroupBox(QStringLiteral(" Temporary Fold&er "), this);
  auto* folderRow = new QHBoxLayout(folder);
  folderRow->addWidget(temporary_->edit(), 1);
  folderRow->addWidget(temporary_->browse());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  for (CheckOption* option : {readOnly_, hidden_, system_}) layout->addWidget(option->box());
  layout->addWidget(folder);
  layout->addStretch(1);
}

void DecryptionOutputPage::FillContextMenu(QMenu* menu) {
  // The entries carry a text but no number, so only their position tells them apart: keep the
  // order when editing them.
  restore_->AddMenu(menu, QStringLiteral("Restore Path/Folder"),
                    {{"Minimal folder structure"},
                     {"Maximal folder structure"},
                     {"No folder, files only"},
                     {"Complete (drive + path)"}});
  overwrite_->AddMenu(menu, QStringLiteral("On File Existence"),
                      {{"Ask for action"},
                       {"Never overwrite"},
                       {"Always overwrite"},
                       {"Overwrite if newer"},
                       {"Overwrite if older"}});
  fileTime_->AddMenu(menu, QStringLiteral("File Time"), {{"Retain original"}, {"Set to current"}});
  readOnly_->AddEntry(menu, QStringLiteral("Restore Read-Only File Attribute"));
  hidden_->AddEntry(menu, QStringLiteral("Restore Hidden File Attribute"));
  system_->AddEntry(menu, QStringLiteral("Restore System File Attribute"));
}

}  // namespace tessaro::ui
