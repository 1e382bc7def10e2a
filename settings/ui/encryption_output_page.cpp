/*
 * Edits the encryption's output settings, with the choice between one archive and one file per
 * item deciding which other controls can be used. Two radio buttons show that choice through a
 * small option class of their own, so the base class loads and stores it like the other values. A
 * click on a button or on its menu entry goes through ChooseMode, which sets both buttons and then
 * calls Refresh for the enabled states. When the base class loads or resets the controls, it calls
 * Refresh without ChooseMode.
 */
#include "settings/ui/encryption_output_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "settings/settings_table.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

constexpr int kSingleButton = 2514;
constexpr int kArchiveField = 2515;
constexpr int kMultipleButton = 2516;
constexpr int kExtensionField = 2517;
constexpr int kSfxBox = 2174;
constexpr int kExistenceBox = 2640;
constexpr int kUpdateBox = 2641;
constexpr bool kOnSave = false;

// "Output Mode" shown by the two radio buttons: 1 single, 0 multiple.
class OutputModeOption : public BoundOption {
 public:
  // Load runs in the constructor, so both buttons and the field must exist before the option is
  // made.
  OutputModeOption(QObject* parent, QRadioButton* single, QRadioButton* multiple, uint32_t* field, uint32_t builtIn)
      : BoundOption(parent), single_(single), multiple_(multiple), field_(field), builtIn_(builtIn) {
    Load();
  }
  void Load() override { Show(*field_); }
  // Writes only 1 or 0: a field that held 7 is shown as multiple and becomes 0 at the next Store.
  void Store() override { *field_ = single_->isChecked() ? 1 : 0; }
  void ShowDefault() override { Show(builtIn_); }

 private:
  // Any mode but 1 selects multiple. Both calls are needed: Qt does not let the checked button of
  // an auto-exclusive pair be unchecked, so going from 1 to 0 the first call has no effect, and
  // checking `multiple_` is what clears `single_`.
  void Show(uint32_t mode) {
    single_->setChecked(mode == 1);
    multiple_->setChecked(mode != 1);
  }
  QRadioButton* single_;
  QRadioButton* multiple_;
  uint32_t* field_;
  uint32_t builtIn_;
};

}  // namespace

// The write order is independent of the order in which the options are bound below: "Output Mode"
// is bound first but written third.
EncryptionOutputPage::EncryptionOutputPage(QWidget* parent, SettingsModel& model)
    : BoundSettingsPage(parent, model, kEncryptionSection,
                        {"Archive Name", "Extension Name", "Output Mode", "Convert to SFX", "Mode Overwrite",
                         "Mode Replace"}) {
  single_ = Numbered(new QRadioButton(QStringLiteral("Single &Output File"), this), kSingleButton);
  multiple_ = Numbered(new QRadioButton(QStringLiteral("&Multiple Output Files (foo.bar -> foo.bar.extension)"), this),
                       kMultipleButton);
  Bind(new OutputModeOption(this, single_, multiple_, Number("Output Mode"), BuiltInNumber("Output Mode")));
  // BrowseArchive reads `extension_`, which is assigned only in the next statement. Capturing
  // `this` makes the browser look the member up when it runs, not now.
  archive_ = Bind(new PathOption(this, kArchiveField, kBrowseButton, QStringLiteral("Archive &Name:"),
                                 Path("Archive Name"), BuiltInPath("Archive Name"),
                                 [this](QWidget*, const QString& current) { return BrowseArchive(current); }, kOnSave));
  // The extension is only typed: it gets button id 0 and an empty browser, and the page places no
  // browse button for it.
  extension_ = Bind(new PathOption(this, kExtensionField, 0, QStringLiteral("Extens&ion:"), Path("Extension Name"),
                                   BuiltInPath("Extension Name"), {}, kOnSave));
  sfx_ = Bind(new CheckOption(this, kSfxBox, QStringLiteral(" Create 32-bit E&xecutable (adds an 'exe' extension, + ~170 KB)"),
                              Number("Convert to SFX"), BuiltInNumber("Convert to SFX"), kOnSave));
  existence_ = Bind(new ChoiceOption(this, kExistenceBox, QStringLiteral("On &Existence"),
                                     TextList(kMsgArchiveExistsChoices), Number("Mode Overwrite"),
                                     BuiltInNumber("Mode Overwrite"), kOnSave));
  update_ = Bind(new ChoiceOption(this, kUpdateBox, QStringLiteral("O&n Update"), TextList(kMsgDecryptOverwriteChoices),
                                  Number("Mode Replace"), BuiltInNumber("Mode Replace"), kOnSave));
  // `clicked` comes from the user and not from setChecked, so ChooseMode can set the buttons
  // without calling itself again, and loading the page does not run it.
  connect(single_, &QRadioButton::clicked, this, [this] { ChooseMode(true); });
  connect(multiple_, &QRadioButton::clicked, this, [this] { ChooseMode(false); });

  auto* singleText = new QLabel(QStringLiteral("All files and folders go into one archive."), this);
  auto* multipleText = new QLabel(QStringLiteral("Each file is encrypted into a file of its own next to it."), this);
  auto* grid = new QGridLayout;
  // Widgets that share a row use `row`, and the last one of the row advances it. A span of 3
  // covers the label, field and browse columns.
  int row = 0;
  grid->addWidget(single_, row++, 0, 1, 3);
  grid->addWidget(singleText, row++, 0, 1, 3);
  grid->addWidget(archive_->label(), row, 0);
  grid->addWidget(archive_->edit(), row, 1);
  grid->addWidget(archive_->browse(), row++, 2);
  grid->addWidget(sfx_->box(), row++, 0, 1, 3);
  grid->addWidget(multiple_, row++, 0, 1, 3);
  grid->addWidget(multipleText, row++, 0, 1, 3);
  grid->addWidget(extension_->label(), row, 0);
  grid->addWidget(extension_->edit(), row++, 1);
  grid->addWidget(existence_->label(), row, 0);
  grid->addWidget(existence_->box(), row++, 1);
  grid->addWidget(update_->label(), row, 0);
  grid->addWidget(update_->box(), row++, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  // Needs all the controls created above, so it comes last. Called from a constructor, it runs
  // this class's own Refresh.
  Refresh();
}

// A clicked radio button is already checked, but a menu entry has not touched the buttons yet, so
// both are set here.
void EncryptionOutputPage::ChooseMode(bool single) {
  single_->setChecked(single);
  multiple_->setChecked(!single);
  // Going back to single output does not bring the tick back; the user has to set it again.
  if (!single) sfx_->box()->setChecked(false);
  Refresh();
}

// Changes enabled states only, no values, so the name and extension that were typed survive a
// change of mode.
void EncryptionOutputPage::Refresh() {
  const bool single = single_->isChecked();
  archive_->edit()->setEnabled(single);
  archive_->browse()->setEnabled(single);
  sfx_->box()->setEnabled(single);
  extension_->edit()->setEnabled(!single);
}

// Returns an empty string when the dialog is cancelled.
QString EncryptionOutputPage::BrowseArchive(const QString& current) {
  const std::optional<QString> chosen =
      AskFileName({.owner = window(),
                   .save = true,
                   .caption = QStringLiteral("Select an Tessaro for Windows 98 file ..."),
                   .start = current,
                   .nameFilters = FileDialogFilterList(MessageText(kMsgArchiveFilter)),
                   .objectName = QStringLiteral("archiveNameDialog")});
  if (!chosen) return {};
  // A name without any dot gets the extension the page shows now.
  const std::string path = chosen->toStdString();
  // Only the file name is searched, so a dot in a folder name does not count. With "abc" in the
  // extension field, "backup" becomes "backup.abc", while "backup.v2" is returned as it is.
  if (FindFileName(path).find('.') != std::string_view::npos) return *chosen;
  return *chosen + u'.' + extension_->edit()->text();
}

void EncryptionOutputPage::FillContextMenu(QMenu* menu) {
  // The check mark is a snapshot of the button taken while the menu is filled; choosing the entry
  // calls ChooseMode, which updates the buttons themselves.
  QAction* single = menu->addAction(QStringLiteral("Single Output"), this, [this] { ChooseMode(true); });
  single->setCheckable(true);
  single->setChecked(single_->isChecked());
  single->setObjectName(CommandName(kSingleButton));
  AddButtonEntry(menu, QStringLiteral("Browse"), archive_->browse());
  QAction* multiple = menu->addAction(QStringLiteral("Multiple Output"), this, [this] { ChooseMode(false); });
  multiple->setCheckable(true);
  multiple->setChecked(multiple_->isChecked());
  multiple->setObjectName(CommandName(kMultipleButton));
  sfx_->AddEntry(menu, QStringLiteral("Convert to SFX"), kSfxBox);
  existence_->AddMenu(menu, QStringLiteral("On Existence"),
                      {{"Ask for action to take"}, {"Add file to output file"}, {"Overwrite existing output file"}});
  update_->AddMenu(menu, QStringLiteral("On Update"),
                   {{"Ask for action to take"},
                    {"Never replace item"},
                    {"Always replace item"},
                    {"Replace if selected item newer"},
                    {"Replace if selected item older"}});
}

}  // namespace tessaro::ui
