// Step 2 of the wipe wizard: the selection once more, logging, priority, passes and what not to wipe.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "operations/ui/job_owner.h"
#include "operations/ui/review_list.h"
#include "operations/ui/wipe_job_page.h"
#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "operations/wipe.h"
#include "platform/abort_request.h"
#include "platform/errors.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

enum Control : int {
  kThreadBox = 2209,
  kLoggingBox = 2210,
  kLogFileField = 2211,
  kPassesField = 2519,
  kZerosBox = 2521,
  kConfirmBox = 2527,
  kKeepFoldersBox = 2543,
  kReadOnlyBox = 2582,
  kHiddenBox = 2583,
  kSystemBox = 2584,
};

constexpr int kFillDelay = 50;  // ms after the step shows

}  // namespace

// Creates the controls first, each bound by address to a field of the running settings, and lays
// them out afterwards. The settings in the context must therefore outlive the step.
WipeReviewStep::WipeReviewStep(QWidget* owner, WipeWizardContext& context)
    : WizardStep(owner, {216, 41, QStringLiteral("Wipe Wizard (Step 2 of 3) - Review Settings"), false, true}),
      context_(context),
      settings_(context.settings->wipe) {
  // Default-constructed settings supply the built-in value that each option receives beside the
  // address of its current one.
  const WipeSettings builtIn;
  // The wizard's choices change the running settings at once; the passes when the step is left.
  constexpr bool kImmediate = true;
  review_ = new ReviewList(this);
  logging_ = new ChoiceOption(this, kLoggingBox, QStringLiteral("&Logging:"),
                              {QStringLiteral("Nothing"), QStringLiteral("Summary"), QStringLiteral("All")},
                              &settings_.loggingLevel, builtIn.loggingLevel, kImmediate);
  auto* logFile = Numbered(new QLineEdit(QString::fromStdString(context_.logPath), this), kLogFileField);
  logFile->setReadOnly(true);
  threads_ = new ChoiceOption(this, kThreadBox, QStringLiteral("&Thread Priority:"),
                              {QStringLiteral("Lowest"), QStringLiteral("Normal"), QStringLiteral("Highest")},
                              &settings_.threadLevel, builtIn.threadLevel, kImmediate);
  passes_ = new WipePassesOption(
      this, kPassesField, kZerosBox,
      {&settings_.wipePasses, &settings_.writeZerosAtLastPass, builtIn.wipePasses, builtIn.writeZerosAtLastPass},
      kImmediate, {QStringLiteral("Wipe &Passes:"), QStringLiteral("&Zeros on last Wipe Pass ")});
  // Mask 0, the default, is for boxes that have a field of their own; boxes sharing a field pass
  // the bit they stand for.
  auto check = [this](int id, const char* text, uint32_t* field, uint32_t builtInValue, uint32_t mask = 0) {
    return new CheckOption(this, id, QString::fromLatin1(text), field, builtInValue, kImmediate, mask);
  };
  confirm_ = check(kConfirmBox, "C&onfirm each item before", &settings_.confirmWipe, builtIn.confirmWipe);
  keepFolders_ =
      check(kKeepFoldersBox, "Do not wipe out &Empty Sub-Folder", &settings_.wipeSubFolder, builtIn.wipeSubFolder);
  // This box and the next two share attributesWipe, each with its own mask. The job receives the
  // combined value as its attribute mask.
  readOnly_ = check(kReadOnlyBox, "Do not wipe out &Read-Only Files", &settings_.attributesWipe, builtIn.attributesWipe,
                    kWipeSkipReadOnly);
  hidden_ = check(kHiddenBox, "Do not wipe out &Hidden Files", &settings_.attributesWipe, builtIn.attributesWipe,
                  kWipeSkipHidden);
  system_ = check(kSystemBox, "Do not wipe out &System Files", &settings_.attributesWipe, builtIn.attributesWipe,
                  kWipeSkipSystem);

  auto* passesRow = new QHBoxLayout;
  passesRow->addWidget(passes_->passes());
  passesRow->addWidget(passes_->zeros());
  passesRow->addStretch();
  auto* form = new QFormLayout;
  form->addRow(logging_->label(), logging_->box());
  form->addRow(NewLabelFor(QStringLiteral("Log file:"), logFile), logFile);
  form->addRow(threads_->label(), threads_->box());
  form->addRow(passes_->label(), passesRow);
  // What to ask and keep at the left, the attributes not to wipe at the right.
  auto* boxes = new QGridLayout;
  boxes->addWidget(confirm_->box(), 0, 0);
  boxes->addWidget(keepFolders_->box(), 1, 0);
  boxes->addWidget(readOnly_->box(), 0, 1);
  boxes->addWidget(hidden_->box(), 1, 1);
  boxes->addWidget(system_->box(), 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(review_, 1);
  layout->addLayout(form);
  layout->addLayout(boxes);
  layout->addLayout(StandardButtons());
  // The fill runs pending events, so it must not start inside the constructor. The timer fires
  // only once an event loop runs, and not at all if the step has been destroyed by then.
  QTimer::singleShot(kFillDelay, this, &WipeReviewStep::FillList);
  nextButton()->setFocus();
}

// Next stays disabled during the fill because its click could otherwise be handled inside Fill and
// open the job page over a half-filled list. Disabling a button also takes the focus from it,
// hence the setFocus at the end.
void WipeReviewStep::FillList() {
  nextButton()->setEnabled(false);
  review_->Fill(*context_.files, [this] { return StopFilling(); });
  // The flag is shared with other code, so a request meant for this fill must not remain set for
  // the job that follows.
  AbortRequested = false;
  nextButton()->setEnabled(true);
  nextButton()->setFocus();
}

// Fill calls this after it has found AbortRequested set; true ends the filling. Leaving by Back
// needs no question.
bool WipeReviewStep::StopFilling() {
  if (leaving_) return true;
  // The setting is a number but the question takes a pointer to bool, so the value goes through a
  // local and is written back in case the question changed it.
  bool confirmCancel = settings_.confirmCancel != 0;
  JobOwner owner(this);
  const bool stop = AbortConfirmed(&owner, "Do you want to abort the add operation ?", &confirmCancel);
  settings_.confirmCancel = confirmCancel ? 1 : 0;
  return stop;
}

bool WipeReviewStep::filling() const { return review_->filling(); }

void WipeReviewStep::FillListMenu(QMenu* menu) { review_->FillListMenu(menu); }

// During a fill this runs from the event processing inside Fill, so it only sets the flag; Fill
// sees it when the events are done and asks through StopFilling. Ending the fill leaves the step
// open with the rows shown so far, and another Cancel then closes the wizard.
void WipeReviewStep::Cancel() {
  if (review_->filling()) {
    AbortRequested = true;
    return;
  }
  WizardStep::Cancel();
}

// Both flags are needed: Fill looks at StopFilling only when AbortRequested is set, and leaving_
// makes StopFilling agree without asking.
void WipeReviewStep::LeavingBack() {
  leaving_ = true;
  AbortRequested = true;
}

void WipeReviewStep::Store() { passes_->Store(); }

// The page's result is not used: whether the job succeeded or not, the whole chain of steps
// closes. The page works on the same settings object that this step's controls change.
int WipeReviewStep::OpenNext() {
  RunWipeJobPage(this, *context_.files, settings_, context_.log, context_.logPath);
  return kCloseChain;
}

void WipeReviewStep::FillContextMenu(QMenu* menu) {
  logging_->AddMenu(menu, QStringLiteral("Logging"),
                    {{"Log Nothing", 170}, {"Summary Only", 171}, {"Full Status", 172}});
  threads_->AddMenu(menu, QStringLiteral("Threading"),
                    {{"Lowest Priority", 173}, {"Normal  Priority", 174}, {"Highest Priority", 175}});
  // The zeros box belongs to the passes option, so its entry is made from the check box itself and
  // gets its command name here. The entries below pass their control number to AddEntry instead.
  AddCheckEntry(menu, QStringLiteral("&Zeros At Last Pass"), passes_->zeros())->setObjectName(CommandName(kZerosBox));
  confirm_->AddEntry(menu, QStringLiteral("C&onfirm each item"), kConfirmBox);
  keepFolders_->AddEntry(menu, QStringLiteral("Don't wipe &empty subfolder"), kKeepFoldersBox);
  readOnly_->AddEntry(menu, QStringLiteral("Don't wipe &read-only files "), kReadOnlyBox);
  hidden_->AddEntry(menu, QStringLiteral("Don't wipe &hidden files"), kHiddenBox);
  system_->AddEntry(menu, QStringLiteral("Don't wipe &system files"), kSystemBox);
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
