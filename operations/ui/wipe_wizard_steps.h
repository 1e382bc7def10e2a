#pragma once
// The two steps of the wipe wizard before its job page (see wipe_wizard.h).

#include "operations/ui/file_selection_step.h"
#include "operations/ui/wizard_step.h"

namespace tessaro {
struct WipeSettings;
}

namespace tessaro::ui {

class CheckOption;
class ChoiceOption;
class ReviewList;
class WipePassesOption;
struct WipeWizardContext;

// Step 1, "Wipe Wizard (Step 1 of 3) - File Selection" (dialog 215).
class WipeFilesStep : public FileSelectionStep {
  Q_OBJECT
 public:
  WipeFilesStep(QWidget* owner, WipeWizardContext& context);

 protected:
  int OpenNext() override;

 private:
  WipeWizardContext& context_;
};

// Step 2, "Wipe Wizard (Step 2 of 3) - Review Settings" (dialog 216): the selection once more and the
// settings the job runs with. "Fi&nal >>" runs the job page; when it closes, so does the wizard.
class WipeReviewStep : public WizardStep {
  Q_OBJECT
 public:
  WipeReviewStep(QWidget* owner, WipeWizardContext& context);

  bool filling() const;
  // The list view's right-click menu: "View" and "Sort".
  void FillListMenu(QMenu* menu);
  // "&Cancel" while the list fills asks whether to stop the filling; otherwise it closes the wizard.
  void Cancel() override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  void Store() override;
  int OpenNext() override;
  // Back stops a list fill that is still running, without a question.
  void LeavingBack() override;

 private:
  // Shows the selection a batch at a time; Cancel meanwhile asks Confirm Cancel (when the wipe "Confirm
  // Cancel" is on), Back stops it at once.
  void FillList();
  bool StopFilling();

  WipeWizardContext& context_;
  WipeSettings& settings_;
  ReviewList* review_;
  ChoiceOption* logging_;
  ChoiceOption* threads_;
  WipePassesOption* passes_;
  CheckOption* confirm_;
  CheckOption* keepFolders_;
  CheckOption* readOnly_;
  CheckOption* hidden_;
  CheckOption* system_;
  bool leaving_ = false;
};

}  // namespace tessaro::ui
