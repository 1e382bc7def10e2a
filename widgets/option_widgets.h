#pragma once
// Controls bound to a field of the running settings, so that a wizard step and a settings page show
// one option through one piece of code: a choice combo box, a check box, the wipe passes and zeros
// row, and a path field with "Bro&wse". Each loads the field, stores into it, shows the built-in
// default, and repeats itself in a right-click menu. With `immediate` (the wizards) a change by the
// user is stored at once; without it (the settings pages) only Store() writes the field.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "widgets/dialog_support.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tessaro::ui {

// What every bound option can do.
class BoundOption : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The control shows the field's value.
  virtual void Load() = 0;
  // The field takes the control's value.
  virtual void Store() = 0;
  // The control shows the built-in default (the field is unchanged until Store()).
  virtual void ShowDefault() = 0;

 signals:
  // The user changed the control (after the field was stored, when immediate).
  void changed();
};

// A combo box of choices over a 32-bit number field: choice i is the value i.
class ChoiceOption : public BoundOption {
  Q_OBJECT
 public:
  ChoiceOption(QWidget* parent, int id, const QString& label, const QStringList& choices, uint32_t* field,
               uint32_t builtIn, bool immediate);
  QComboBox* box() const { return box_; }
  QLabel* label() const { return label_; }
  void Load() override;
  void Store() override;
  void ShowDefault() override;
  // The menu of its choices under `title`, with their command numbers.
  QMenu* AddMenu(QMenu* menu, const QString& title, std::initializer_list<MenuChoice> choices);

 private:
  QComboBox* box_;
  QLabel* label_;
  uint32_t* field_;
  uint32_t builtIn_;
};

// A check box over a 0/1 field, or over the bits `mask` of a field of flags (the other bits are kept).
class CheckOption : public BoundOption {
  Q_OBJECT
 public:
  CheckOption(QWidget* parent, int id, const QString& text, uint32_t* field, uint32_t builtIn, bool immediate,
              uint32_t mask = 0);
  QCheckBox* box() const { return box_; }
  void Load() override;
  void Store() override;
  void ShowDefault() override;
  // A checkable entry that toggles the box, with its command number (0: none).
  QAction* AddEntry(QMenu* menu, const QString& text, int command = 0);

 private:
  bool IsOn(uint32_t value) const { return mask_ ? (value & mask_) != 0 : value != 0; }

  QCheckBox* box_;
  uint32_t* field_;
  uint32_t builtIn_;
  uint32_t mask_;
};

// The label of the passes and the text of the zeros box, where a dialog words them its own way.
struct WipePassesTexts {
  QString passes = QStringLiteral("Wipe Passes");
  QString zeros = QStringLiteral("Last Wipe Pass &Zeros ");
};

// "Wipe Passes" with its up-down (1 to 10) and "Last Wipe Pass &Zeros ": the row the wizards and the
// settings pages share. The passes are stored by Store() only (the up-down is read when a step ends).
class WipePassesOption : public BoundOption {
  Q_OBJECT
 public:
  struct Fields {
    uint32_t* passes;
    uint32_t* zeros;
    uint32_t builtInPasses;
    uint32_t builtInZeros;
  };
  WipePassesOption(QWidget* parent, int passesId, int zerosId, Fields fields, bool immediate,
                   const WipePassesTexts& texts = {});
  QSpinBox* passes() const { return passes_; }
  QCheckBox* zeros() const { return zeros_->box(); }
  QLabel* label() const { return label_; }
  // The row's controls are usable only while wiping is on.
  void SetEnabled(bool on);
  void Load() override;
  void Store() override;
  void ShowDefault() override;

 private:
  QSpinBox* passes_;
  QLabel* label_;
  CheckOption* zeros_;
  Fields fields_;
};

// A path field with "Bro&wse" over a text field. `browse` asks for a path starting from the field's
// text; an empty answer keeps the field. Without `browse` the field stands alone (browse() is null).
class PathOption : public BoundOption {
  Q_OBJECT
 public:
  using Browser = std::function<QString(QWidget* parent, const QString& current)>;
  PathOption(QWidget* parent, int fieldId, int browseId, const QString& label, std::string* field,
             std::string builtIn, Browser browse, bool immediate);
  QLineEdit* edit() const { return edit_; }
  QPushButton* browse() const { return browse_; }
  QLabel* label() const { return label_; }
  void Load() override;
  void Store() override;
  void ShowDefault() override;

 private:
  QLineEdit* edit_;
  QPushButton* browse_ = nullptr;
  QLabel* label_;
  std::string* field_;
  std::string builtIn_;
};

}  // namespace tessaro::ui
