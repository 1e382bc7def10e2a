#pragma once
// The base of every wizard step: a modal dialog with its number, help topic and title, the standard
// button row ("<< &Back", "&Next >>" or "Fi&nal >>", "&Cancel", "Help") and the protocol of the step
// chain. Each step is opened by the one before it and ends with one of two results: kCloseChain closes
// every step of the wizard (Cancel, or the job page has closed), kStepBack returns to the step before.
//
// A step overrides Store() (keep its fields in the running settings: Back and Next both do), Validate()
// (check and complete what Store kept; false stays on the step) and OpenNext() (run the next step or
// the job page and return its result). Next runs Store, Validate and OpenNext; a next step that ends
// with kCloseChain closes this one too, one that ends with kStepBack shows this one again (Returned()).
// Escape is Back where the step has one, else Cancel. Minimizing a step minimizes the main window.

#include <cstdint>
#include <initializer_list>

#include "widgets/tessaro_dialog.h"

class QAbstractButton;
class QHBoxLayout;
class QPushButton;

namespace tessaro {
class FileList;
}

namespace tessaro::ui {

enum StepResult : int { kCloseChain = 0, kStepBack = 1 };

// Which of the standard buttons a step has.
struct StepSetup {
  int dialogId = 0;
  int helpTopic = 0;
  QString title;
  bool firstStep = false;  // no "<< &Back"
  bool lastStep = false;   // "Fi&nal >>" instead of "&Next >>"
};

class WizardStep : public TessaroDialog {
  Q_OBJECT
 public:
  WizardStep(QWidget* owner, const StepSetup& setup);

  void reject() override;

  // The buttons' actions, also for the step's menu and tests.
  void GoNext();
  void GoBack();
  // "&Cancel": closes the chain (a step may first stop a loop of its own instead).
  virtual void Cancel() { CloseChain(); }
  void CloseChain() { done(kCloseChain); }

 protected:
  virtual void Store() {}
  virtual bool Validate() { return true; }
  virtual int OpenNext() = 0;
  // Shown again after the next step went back.
  virtual void Returned() {}
  // Before Back's Store (a step stops its own loops here).
  virtual void LeavingBack() {}

  // The standard row, with the step's own buttons at its left; called once the step's controls exist,
  // it puts the row last in the Tab order.
  QHBoxLayout* StandardButtons(std::initializer_list<QAbstractButton*> left = {});
  // The shared tail of the step's right-click menu: "&Cancel", "&Back" and "&Next" or "Fi&nal".
  void AddStepEntries(QMenu* menu);

  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QPushButton* back_ = nullptr;
  QPushButton* next_;
  QPushButton* cancel_;
  bool lastStep_;
};

// Keeps SelectedFileCount and SelectedByteCount while a later step, a job or a listing counts in their
// place, and puts them back when it goes.
class KeepSelectedCounts {
 public:
  KeepSelectedCounts();
  ~KeepSelectedCounts();
  KeepSelectedCounts(const KeepSelectedCounts&) = delete;
  KeepSelectedCounts& operator=(const KeepSelectedCounts&) = delete;

 private:
  uint64_t files_;
  uint64_t bytes_;
};

// The state a wizard starts from: `wizard` becomes ActiveWizard, the selection is emptied with its
// counts, and no abort is pending.
void ResetWizardState(int wizard, FileList& selection);

}  // namespace tessaro::ui
