#pragma once
// The frame the confirmation dialogs share: the question mark at the top left, the dialog's texts beside
// it, the buttons below, and a right-click menu that ends with "About".

#include <QString>

#include "widgets/dialog_support.h"
#include "widgets/tessaro_dialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace tessaro::ui {

class ConfirmDialog : public TessaroDialog {
  Q_OBJECT
 public:
  ConfirmDialog(QWidget* owner, int dialogId, const QString& caption);

 protected:
  // A line of explanation.
  QLabel* AddText(const QString& text);
  // A path or a date-and-size line, indented under the text it belongs to.
  QLabel* AddDetail(const QString& text);
  // Any other control, under the texts added so far.
  void AddWidget(QWidget* widget);
  // A combo box with its label; the entries come from a numbered text list.
  QComboBox* AddChoice(const QString& label, int entriesTextId, int current);
  // A button of the bottom row, in the order of the calls, named by its number or else its label.
  QPushButton* AddButton(const QString& text, int id = 0);
  // "&Yes" (the default button, answering 1) and the negative button `noText` (answering 0), in that
  // order; both call Answer.
  void AddAnswerButtons(const QString& noText);
  // What the two answer buttons do: end with `result`. Dialogs that store a choice first override it.
  virtual void Answer(int result) { done(result); }

  // The menu entries of the answer buttons: `noText` first, then "&Yes". The other entries come from
  // dialog_support.h (AddButtonEntry, AddChoiceEntries, AddCheckEntry).
  void AddAnswerEntries(QMenu* menu, const QString& noText);

  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;

 private:
  QVBoxLayout* body_;
  QGridLayout* buttonRow_;
  int buttonCount_ = 0;
};

// A displayed path, shortened to 50 characters.
QString DisplayPath(const std::string& path);

}  // namespace tessaro::ui
