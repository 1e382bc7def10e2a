#pragma once
// The "&Algorithms" page of "Encryption Settings": algorithm, mode, order and compression, the key
// length and key space of the choice, and "Test Vectors" for the chosen cipher. Save writes the four
// values in their order and updates each running value right after its own write.

#include "settings/ui/bound_settings_page.h"

class QLabel;
class QPushButton;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class ChoiceOption;

class AlgorithmsPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  AlgorithmsPage(QWidget* parent, SettingsModel& model);

  void FillContextMenu(QMenu* menu) override;

  // The KeyId the test vectors run for: that of the choice, or the last one while "No Encryption" is
  // chosen.
  int testVectorKeyId() const { return keyId_; }

 protected:
  void Refresh() override;

 private:
  void OpenTestVectors();

  ChoiceOption* type_;
  ChoiceOption* mode_;
  ChoiceOption* order_;
  ChoiceOption* compression_;
  QLabel* keyLength_;
  QLabel* keySpace_;
  QPushButton* testVectors_;
  int keyId_ = 1;
};

}  // namespace tessaro::ui
