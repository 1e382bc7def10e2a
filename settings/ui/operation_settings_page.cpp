/*
 * Edits the general and wiping settings of one operation: logging, priority, confirmations, and
 * how and what to wipe. The encryption and decryption pages have a box that turns wiping of the
 * originals on, and Refresh enables the wiping controls to match it; the wipe page has no such
 * box, so its controls stay enabled. Each check box option calls Refresh when it changes, and the
 * base class calls it after loading or resetting the page. The context menu works on the same
 * options and takes over the enabled state of the "Do not wipe out" group.
 */
#include "settings/ui/operation_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

#include "resources/message_ids.h"
#include "settings/settings_table.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

constexpr int kLoggingBox = 2600;
constexpr int kThreadBox = 2601;
constexpr int kConfirmCancelBox = 2602;
constexpr int kConfirmKeyBox = 2603;
constexpr int kWipeOnSuccessBox = 2604;
constexpr int kPassesField = 2605;
constexpr int kZerosBox = 2606;
constexpr int kConfirmWipeBox = 2607;
constexpr int kKeepFoldersBox = 2608;
constexpr int kReadOnlyBox = 2609;
constexpr int kHiddenBox = 2610;
constexpr int kSystemBox = 2611;
constexpr bool kOnSave = false;  // the controls reach the working copy when the page is read

// Bits of "Attributes Wipe": the files the wipe leaves alone.
constexpr uint32_t kReadOnlyBit = 1;
constexpr uint32_t kHiddenBit = 2;
constexpr uint32_t kSystemBit = 4;

}  // namespace

// The wipe section has no "Confirm Password" or "Wipe On Success", and it spells "Wipe SubFolder"
// with a capital F where the others have "Wipe Subfolder". The names bound in the body must use
// the spelling of the same section.
OperationSettingsPage::OperationSettingsPage(QWidget* parent, SettingsModel& model, OperationKind kind)
    : BoundSettingsPage(parent, model, SectionOf(kind),
                        kind == OperationKind::Wipe
                            ? std::vector<std::string_view>{"Logging Level", "Thread Level", "Confirm Cancel",
                                                                      "Wipe Passes", "Write Zeros at last Pass",
                                                                      "Confirm Wipe", "Wipe SubFolder",
                                                                      "Attributes Wipe"}
                            : std::vector<std::string_view>{"Logging Level", "Thread Level", "Confirm Cancel",
                                                                      "Confirm Password", "Wipe On Success",
                                                                      "Wipe Passes", "Write Zeros at last Pass",
                                                                      "Confirm Wipe", "Wipe Subfolder",
                                                                      "Attributes Wipe"}),
      kind_(kind) {
  const bool wipe = kind == OperationKind::Wipe;
  // A `mask` of 0 is for a box that has a number of its own; the attribute boxes pass their bit
  // because they share one number.
  auto check = [this](int id, const char* text, std::string_view name, uint32_t mask = 0) {
    auto* option = Bind(new CheckOption(this, id, QString::fromUtf8(text), Number(name), BuiltInNumber(name), kOnSave,
                                        mask));
    // Connected only after the option is built, so a signal sent during its construction cannot
    // reach Refresh, which uses members that are assigned further down.
    connect(option, &BoundOption::changed, this, &OperationSettingsPage::Refresh);
    return option;
  };
  logging_ = Bind(new ChoiceOption(this, kLoggingBox, QStringLiteral("&Log Level:"), TextList(kMsgLogLevels),
                                   Number("Logging Level"), BuiltInNumber("Logging Level"), kOnSave));
  threads_ = Bind(new ChoiceOption(this, kThreadBox, QStringLiteral("Th&read  Priority: "), TextList(kMsgPriorities),
                                   Number("Thread Level"), BuiltInNumber("Thread Level"), kOnSave));
  confirmCancel_ = check(kConfirmCancelBox, " Confirmation of Ca&ncel required", "Confirm Cancel");
  // The wipe page creates neither of these two options, which is why the code below tests both
  // pointers before using them.
  if (!wipe) {
    confirmKey_ = check(kConfirmKeyBox, " Confirmation of K&ey required", "Confirm Password");
    wipeOnSuccess_ = check(kWipeOnSuccessBox,
                           kind == OperationKind::Encryption ? " &Wipe original files after successful encryption"
                                                             : " &Wipe original files after successful decryption",
                           "Wipe On Success");
  }
  // One option handles two values, the number of passes and the zeros on the last pass, so each
  // comes with its own default.
  passes_ = Bind(new WipePassesOption(
      this, kPassesField, kZerosBox,
      {Number("Wipe Passes"), Number("Write Zeros at last Pass"), BuiltInNumber("Wipe Passes"),
       BuiltInNumber("Write Zeros at last Pass")},
      kOnSave, {wipe ? QStringLiteral("Wipe &Passes:") : QStringLiteral("Wipe &Passes"),
                QStringLiteral(" &Zeros on last Wipe Pass")}));
  // Stepping up from the largest number of passes continues at the smallest, and the other way
  // round.
  passes_->passes()->setWrapping(true);
  confirmWipe_ = check(kConfirmWipeBox, wipe ? " Conf&irm each item before wiping out" : " Conf&irm each Item",
                       "Confirm Wipe");
  // The box is placed under "Do not wipe out:", so a tick means that empty subfolders are kept,
  // although the value's name reads like the opposite.
  keepFolders_ = check(kKeepFoldersBox, wipe ? " Empty Su&b-Folder" : " Empty Su&bfolder",
                       wipe ? "Wipe SubFolder" : "Wipe Subfolder");
  // The three boxes share "Attributes Wipe". A value of 6 (2 + 4) spares hidden and system files
  // and lets read-only ones be wiped.
  readOnly_ = check(kReadOnlyBox, " Read-&Only Files", "Attributes Wipe", kReadOnlyBit);
  hidden_ = check(kHiddenBox, " &Hidden Files", "Attributes Wipe", kHiddenBit);
  system_ = check(kSystemBox, " Syste&m Files", "Attributes Wipe", kSystemBit);

  auto* choices = new QGridLayout;
  choices->addWidget(logging_->label(), 0, 0);
  choices->addWidget(logging_->box(), 0, 1);
  choices->addWidget(threads_->label(), 1, 0);
  choices->addWidget(threads_->box(), 1, 1);
  choices->setColumnStretch(2, 1);

  auto* passesRow = new QHBoxLayout;
  passesRow->addWidget(passes_->passes());
  passesRow->addWidget(passes_->label());
  passesRow->addStretch(1);
  auto* doNotWipe = new QGroupBox(QStringLiteral("Do not wipe out:"), this);
  // Kept as a member because Refresh enables the group and FillContextMenu reads its state.
  doNotWipe_ = doNotWipe;
  auto* doNotWipeLayout = new QGridLayout(doNotWipe);
  doNotWipeLayout->addWidget(keepFolders_->box(), 0, 0);
  doNotWipeLayout->addWidget(readOnly_->box(), 0, 1);
  doNotWipeLayout->addWidget(hidden_->box(), 1, 0);
  doNotWipeLayout->addWidget(system_->box(), 1, 1);

  auto* wipeGroup = new QVBoxLayout;
  // Stands directly above the controls that it enables and disables.
  if (wipeOnSuccess_) wipeGroup->addWidget(wipeOnSuccess_->box());
  wipeGroup->addLayout(passesRow);
  wipeGroup->addWidget(passes_->zeros());
  wipeGroup->addWidget(confirmWipe_->box());
  wipeGroup->addWidget(doNotWipe);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(confirmCancel_->box());
  if (confirmKey_) layout->addWidget(confirmKey_->box());
  layout->addLayout(wipeGroup);
  layout->addStretch(1);
  // Sets the first enabled states; it has to follow the creation of `passes_`, `confirmWipe_` and
  // `doNotWipe_`, which Refresh uses without a test.
  Refresh();
}

void OperationSettingsPage::Refresh() {
  // Without the "Wipe On Success" box the first test is already true, so the wipe page is always
  // on.
  const bool on = !wipeOnSuccess_ || wipeOnSuccess_->box()->isChecked();
  passes_->SetEnabled(on);
  confirmWipe_->box()->setEnabled(on);
  // Disabling a group box disables its children too, so the four boxes inside need no calls of
  // their own. `confirmWipe_` lies outside the group and is set separately. Ticks are left as they
  // are and show again when wiping is turned back on.
  doNotWipe_->setEnabled(on);
}

void OperationSettingsPage::FillContextMenu(QMenu* menu) {
  // The choice entries are told apart by position only, so their order must stay as it is.
  logging_->AddMenu(menu, QStringLiteral("Logging"), {{"Log Nothing"}, {"Summary Only"}, {"Full Status"}});
  threads_->AddMenu(menu, QStringLiteral("Threading"),
                    {{"Lowest Priority"}, {"Normal Priority"}, {"Highest Priority"}});
  confirmCancel_->AddEntry(menu, QStringLiteral("Confirm Cancel"));
  if (confirmKey_) confirmKey_->AddEntry(menu, QStringLiteral("Confirm Password"));
  if (wipeOnSuccess_) wipeOnSuccess_->AddEntry(menu, QStringLiteral("Wipe On Success"));
  // `zeros()` is the plain check box inside the passes option, so it gets its entry from the
  // helper for boxes. The number of passes itself has no entry.
  AddCheckEntry(menu, QStringLiteral("Zeros At Last Pass"), passes_->zeros());
  confirmWipe_->AddEntry(menu, QStringLiteral("Confirm Each Item"));
  QMenu* doNotWipe = menu->addMenu(QStringLiteral("Do Not Wipe Out"));
  // A disabled submenu cannot be opened, so its entries cannot change boxes that are disabled on
  // the page.
  doNotWipe->setEnabled(doNotWipe_->isEnabled());
  keepFolders_->AddEntry(doNotWipe, QStringLiteral("Empty SubFolder"));
  readOnly_->AddEntry(doNotWipe, QStringLiteral("ReadOnly Files"));
  hidden_->AddEntry(doNotWipe, QStringLiteral("Hidden Files"));
  system_->AddEntry(doNotWipe, QStringLiteral("System Files"));
}

}  // namespace tessaro::ui
