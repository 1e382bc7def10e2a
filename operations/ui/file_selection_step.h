#pragma once
// The first step the wizards share: the selection in a file list (FileListPanel) with "&Open",
// "&Add" and "&Save As" for list files and Add Items, the list file's path, files dropped or named on
// the command line, and the list file of "Load List" read once the step shows. Each wizard adds its
// own rule for "&Next >>" and the step it opens.

#include <functional>
#include <string>
#include <vector>

#include "operations/ui/wizard_step.h"
#include "selection/ui/file_list_panel.h"

class QLineEdit;

namespace tessaro::ui {

struct AddItemsSettings;

struct FileSelectionSetup {
  StepSetup step;
  FileList* files = nullptr;  // WizardFileList
  FileListSetup list;
  std::string loadListFile;         // read once the step shows; empty: none ("Load List" off)
  std::string* listFileSetting = nullptr;  // the wizard's "ListFile": the list file opened or saved last
  std::vector<std::string> inputs;  // absolute paths added, as if dropped, once the step shows
  // Add Items' settings for this wizard, and what to keep of them when it closes.
  std::function<AddItemsSettings()> addItemsSettings;
  std::function<void(const AddItemsSettings&)> keepAddItemsSettings;
};

// The setup of `wizard` from its context (files and Add Items' hooks) and its section of the settings
// ("Sort ListView", "Load List", "ListFile").
template <class Context, class Section>
FileSelectionSetup SelectionSetupOf(const StepSetup& step, int wizard, const Context& context, Section& section) {
  FileSelectionSetup setup;
  setup.step = step;
  setup.files = context.files;
  setup.list.wizard = wizard;
  setup.list.sorted = section.sortListView != 0;
  if (section.loadList) setup.loadListFile = section.listFile;
  setup.listFileSetting = &section.listFile;
  setup.inputs = context.inputs;
  setup.addItemsSettings = context.addItemsSettings;
  setup.keepAddItemsSettings = context.keepAddItemsSettings;
  return setup;
}

class FileSelectionStep : public WizardStep {
  Q_OBJECT
 public:
  FileListPanel* panel() const { return panel_; }
  // Escape and "&Cancel": while busy they stop the running loop, else they close the wizard.
  void Cancel() override;

 protected:
  explicit FileSelectionStep(QWidget* owner, FileSelectionSetup setup);
  // Lays the step out; the derived step calls it once its own buttons exist. `extra` are the wizard's
  // own buttons, placed after "&Save As".
  void BuildLayout(std::initializer_list<QAbstractButton*> extra = {});

  // Whether "&Next >>" may be used, beside not being busy.
  virtual bool NextAllowed() const;
  // The buttons' states after any change; a derived step extends it.
  virtual void Refresh();
  // Called once the list file of "Load List" or the files named on the command line are listed.
  virtual void StartListShown() {}
  // Runs the later steps (`open`) with the step marked busy.
  int RunLaterSteps(const std::function<int()>& open);
  bool busy() const;

  void FillContextMenu(QMenu* menu) override;
  void Returned() override;

 private:
  void AddItems();
  // The list file opened or saved: shown, and kept as the wizard's "ListFile".
  void KeepListFile(const QString& path);

  FileSelectionSetup setup_;
  FileListPanel* panel_;
  QLineEdit* listFile_;
  QPushButton* open_;
  QPushButton* add_;
  QPushButton* save_;
  bool stepsOpen_ = false;
};

}  // namespace tessaro::ui
