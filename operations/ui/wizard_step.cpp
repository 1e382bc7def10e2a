/*
 * Runs the chain of modal wizard steps and guards the global state they share. GoNext blocks
 * inside OpenNext while later steps run, so open steps are nested calls and kCloseChain unwinds
 * them one by one. The selection counts and the abort flag are globals, which is why they are
 * reset at the start and can be saved around a nested count.
 */
#include "operations/ui/wizard_step.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "platform/errors.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {

WizardStep::WizardStep(QWidget* owner, const StepSetup& setup)
    : TessaroDialog(owner, setup.helpTopic), lastStep_(setup.lastStep) {
  setObjectName(DialogName(setup.dialogId));
  setWindowTitle(setup.title);
  SetMinimizesMainWindow(true);
  if (!setup.firstStep) {
    back_ = NewButton(QStringLiteral("<< &Back"), this, kBackButton);
    connect(back_, &QPushButton::clicked, this, &WizardStep::GoBack);
  }
  next_ = NewButton(setup.lastStep ? QStringLiteral("Fi&nal >>") : QStringLiteral("&Next >>"), this, kNextButton);
  next_->setDefault(true);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  connect(next_, &QPushButton::clicked, this, &WizardStep::GoNext);
  connect(cancel_, &QPushButton::clicked, this, &WizardStep::Cancel);
}

QHBoxLayout* WizardStep::StandardButtons(std::initializer_list<QAbstractButton*> left) {
  QPushButton* help = HelpButton();
  QHBoxLayout* row = ButtonRow(left, {next_, cancel_, help});
  // The row is built without Back, which then goes in just before Next.
  if (back_) {
    SetStandardWidth(back_);
    row->insertWidget(row->indexOf(next_), back_);
  }
  // The base made its buttons before the step's controls: Tab reaches them last, in the row's order.
  QWidget* last = nullptr;
  // The focus chain is a ring, so the walk ends on returning to this dialog. With the order Next,
  // Cancel, Help, A, B, `last` ends as B and the buttons are then chained behind it.
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    if (w != back_ && w != next_ && w != cancel_ && w != help) last = w;
  }
  QWidget* previous = last;
  for (QWidget* button : {static_cast<QWidget*>(back_), static_cast<QWidget*>(next_), static_cast<QWidget*>(cancel_),
                          static_cast<QWidget*>(help)}) {
    // A first step has no Back; skipping it links Next directly to the control before.
    if (!button) continue;
    if (previous) setTabOrder(previous, button);
    previous = button;
  }
  return row;
}

// QDialog's own reject would end with 0, which is kCloseChain, and so close the whole wizard where
// Back is meant.
void WizardStep::reject() {
  if (back_) {
    GoBack();
  } else {
    Cancel();
  }
}

void WizardStep::GoNext() {
  // A direct call does not pass through the button, so its disabled state is checked here.
  if (!next_->isEnabled()) return;
  // Store comes first because Validate works on the stored values; they stay stored even when it
  // refuses.
  Store();
  if (!Validate()) return;
  if (OpenNext() == kCloseChain) {
    done(kCloseChain);
    return;
  }
  Returned();
}

void WizardStep::GoBack() {
  if (!back_) return;
  LeavingBack();
  Store();
  done(kStepBack);
}

void WizardStep::AddStepEntries(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Cancel"), cancel_);
  if (back_) AddButtonEntry(menu, QStringLiteral("&Back"), back_);
  AddButtonEntry(menu, lastStep_ ? QStringLiteral("Fi&nal") : QStringLiteral("&Next"), next_);
}

KeepSelectedCounts::KeepSelectedCounts() : files_(SelectedFileCount), bytes_(SelectedByteCount) {}

// Runs on every way out of the scope, early returns included; nested keepers restore in reverse
// order.
KeepSelectedCounts::~KeepSelectedCounts() {
  SelectedFileCount = files_;
  SelectedByteCount = bytes_;
}

// Call it before a wizard's first job: WipeFile, for one, shows passes and counts bytes only while
// ActiveWizard is kWipeWizard.
void ResetWizardState(int wizard, FileList& selection) {
  ActiveWizard = wizard;
  selection.Clear();
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  AbortRequested = false;
}

}  // namespace tessaro::ui
