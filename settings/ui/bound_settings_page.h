#pragma once
// The pages that edit values of one settings section through bound option widgets: the working copy
// the widgets are bound to, and the page commands over it. Save writes the page's values in its own
// order through the settings model, stopping at the first failed write; the running settings take the
// working copy only after every write succeeded.

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_record.h"
#include "settings/ui/settings_page.h"

namespace tessaro {
class SettingsModel;
struct SettingDef;
}  // namespace tessaro

namespace tessaro::ui {

class BoundOption;

class BoundSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  // `saveOrder`: the names of the values of `section` that the page edits, in the order Save writes them.
  BoundSettingsPage(QWidget* parent, SettingsModel& model, std::string_view section,
                    const std::vector<std::string_view>& saveOrder);

  void Defaults() override;
  bool Save() override;
  bool Apply() override;
  void Commit() override;
  void Reload() override;

  // The working copy (what the controls are bound to).
  const Settings& working() const { return working_; }

 protected:
  // The working copy's value `name` of the page's section, and its built-in default.
  uint32_t* Number(std::string_view name);
  std::string* Path(std::string_view name);
  uint32_t BuiltInNumber(std::string_view name) const;
  std::string BuiltInPath(std::string_view name) const;

  // Registers an option whose Load/Store/ShowDefault follow the page commands.
  template <class Option>
  Option* Bind(Option* option) {
    options_.push_back(option);
    return option;
  }

  // After the controls were loaded or set to the defaults: the page updates what depends on them
  // (enabled states).
  virtual void Refresh() {}
  // Reads what is not a bound option into the working copy (before Save, Apply and Commit).
  virtual void ReadExtra() {}

  SettingsModel& model() { return model_; }
  std::string_view section() const { return section_; }

 private:
  const SettingDef& Def(std::string_view name) const;
  void Read();
  void CopyWorking(Settings& from, Settings& to);

  SettingsModel& model_;
  std::string_view section_;
  std::vector<const SettingDef*> values_;
  std::vector<BoundOption*> options_;
  Settings working_;
};

}  // namespace tessaro::ui
