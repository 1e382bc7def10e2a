#pragma once
// The first step the encryption and wipe wizards share: the selection, with Add Items, list files and
// drops. Each wizard gives it a small table (number, help topic, title, its settings section's list
// fields) and the step that comes next.

#include <functional>
#include <string>
#include <vector>

#include "operations/ui/wizard_context.h"
#include "operations/ui/wizard_step.h"

class QLineEdit;
class QPushButton;

namespace tessaro::ui {

class FileListPanel;
struct AddItemsSettings;

struct FilesStepSpec {
  StepSetup step;                   // number, help topic and title (a first step)
  int wizard = 0;                   // ActiveWizard: picks the list-file dialogs' texts
  FileList* files = nullptr;        // WizardFileList
  bool sorted = true;               // the wizard's "Sort ListView"
  bool loadList = false;            // the wizard's "Load List": read *listFile once the step shows
  std::string* listFile = nullptr;  // the wizard's "ListFile": the list file opened or saved last
  std::vector<std::string> inputs;  // absolute paths added, as if dropped, once the step shows
  std::function<AddItemsSettings()> addItemsSettings;
  std::function<void(const AddItemsSettings&)> keepAddItemsSettings;
  std::function<int(QWidget* step)> openNext;  // runs the next step modally over this one
};

// The table from the wizard's context and its settings section ("Sort ListView", "Load List",
// "ListFile"); the caller adds the next step.
template <class Section>
FilesStepSpec FilesStepSpecOf(const StepSetup& step, int wizard, WizardContext& context, Section& section) {
  FilesStepSpec spec;
  spec.step = step;
  spec.wizard = wizard;
  spec.files = context.files;
  spec.sorted = section.sortListView != 0;
  spec.loadList = section.loadList != 0;
  spec.listFile = &section.listFile;
  spec.inputs = context.inputs;
  spec.addItemsSettings = context.addItemsSettings;
  spec.keepAddItemsSettings = context.keepAddItemsSettings;
  return spec;
}

class FilesStep : public WizardStep {
  Q_OBJECT
 public:
  FilesStep(QWidget* owner, FilesStepSpec spec);

  FileListPanel* panel() const { return panel_; }
  // Escape and "&Cancel": while busy they stop the running loop, else they close the wizard.
  void Cancel() override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  int OpenNext() override;
  void Returned() override;

 private:
  void Refresh();
  void AddItems();
  // The list file opened or saved: shown, and kept as the wizard's "ListFile".
  void KeepListFile(const QString& path);

  FilesStepSpec spec_;
  FileListPanel* panel_;
  QLineEdit* listFile_;
  QPushButton* open_;
  QPushButton* add_;
  QPushButton* save_;
  bool stepsOpen_ = false;
};

}  // namespace tessaro::ui
