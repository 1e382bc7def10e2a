#pragma once
// "Output file already exists" (dialog 284), asked by the archive writer: add the inputs to the existing
// output, overwrite it, or write to a new name. Its combo box sets "Mode Overwrite" for the run.

#include <optional>
#include <string>

#include "platform/confirmations.h"
#include "widgets/confirm_dialog.h"

namespace tessaro::ui {

class OutputExistsDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  // `question` is read now and its "Mode Overwrite" updated by the buttons that store it; `answer` is
  // filled when the dialog ends with 1.
  OutputExistsDialog(QWidget* owner, OutputExistsQuestion& question, OutputExistsAnswer& answer);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void ShowFile(const std::string& path, const OutputFileFacts& facts);
  void Finish(OutputChoice choice);
  void ChooseNewName();

  OutputExistsQuestion& question_;
  OutputExistsAnswer& answer_;
  std::string shownPath_;
  QLabel* path_;
  QLabel* dateSize_;
  QComboBox* mode_;
  QPushButton* add_;
  QPushButton* overwrite_;
  QPushButton* new_;
  QPushButton* cancel_;
};

// The Save As dialog of "&New": "Please enter an output filename !" with the archive filter.
std::optional<std::string> ChooseOutputName(QWidget* parent, const std::string& current);

// 1 with `answer` filled; 0 when cancelled.
int RunOutputExistsDialog(QWidget* owner, OutputExistsQuestion& question, OutputExistsAnswer& answer);

}  // namespace tessaro::ui
