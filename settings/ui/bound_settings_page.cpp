/*
 * Connects one settings page to its share of the settings table through a private working copy.
 * Values flow from the running settings into the copy, between the copy and the option widgets,
 * and back on Save or Apply; only Save also writes the registry.
 */
#include "settings/ui/bound_settings_page.h"

#include <cassert>

#include "settings/settings_model.h"
#include "settings/settings_table.h"
#include "widgets/gui_owner.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {

BoundSettingsPage::BoundSettingsPage(QWidget* parent, SettingsModel& model, std::string_view section,
                                     const std::vector<std::string_view>& saveOrder)
    : SettingsPage(parent), model_(model), section_(section) {
  // The list must be filled before CopyWorking, which walks it. Save also writes in this order.
  for (std::string_view name : saveOrder) values_.push_back(&Def(name));
  CopyWorking(model_.running(), working_);
}

const SettingDef& BoundSettingsPage::Def(std::string_view name) const {
  const SettingDef* def = FindSetting(section_, name);
  assert(def && "a value of the settings table");
  return *def;
}

// The name must belong to a number row; a text row has no number accessor. Path needs the reverse.
uint32_t* BoundSettingsPage::Number(std::string_view name) { return Def(name).number(working_); }
std::string* BoundSettingsPage::Path(std::string_view name) { return Def(name).text(working_); }

uint32_t BoundSettingsPage::BuiltInNumber(std::string_view name) const {
  // The accessors take a mutable record, so the const is cast away, but the value is only read.
  return *Def(name).number(const_cast<Settings&>(model_.builtIn()));
}
std::string BoundSettingsPage::BuiltInPath(std::string_view name) const {
  return *Def(name).text(const_cast<Settings&>(model_.builtIn()));
}

// Only the page's own values move: other pages of the dialog commit other values of the same section.
void BoundSettingsPage::CopyWorking(Settings& from, Settings& to) {
  for (const SettingDef* def : values_) {
    if (def->text) {
      *def->text(to) = *def->text(from);
    } else {
      *def->number(to) = *def->number(from);
    }
  }
}

void BoundSettingsPage::Read() {
  for (BoundOption* option : options_) option->Store();
  ReadExtra();
}

void BoundSettingsPage::Defaults() {
  for (BoundOption* option : options_) option->ShowDefault();
  Refresh();
}

bool BoundSettingsPage::Save() {
  Read();
  GuiOwner owner(window());
  for (const SettingDef* def : values_) {
    // The first refused write ends the save before the running settings change; values written
    // earlier stay in the registry. When not logged in, the first write already fails, without a
    // message.
    const int stored = def->text ? model_.StoreSettingText(&owner, section_, def->name, *def->text(working_))
                                 : model_.StoreSettingNumber(&owner, section_, def->name, *def->number(working_));
    if (!stored) return false;
  }
  CopyWorking(working_, model_.running());
  return true;
}

bool BoundSettingsPage::Apply() {
  Commit();
  return true;
}

// Takes effect for this run only, so it works without a login.
void BoundSettingsPage::Commit() {
  Read();
  CopyWorking(working_, model_.running());
}

void BoundSettingsPage::Reload() {
  if (!model_.IsLoggedIn()) return;
  CopyWorking(model_.running(), working_);
  for (BoundOption* option : options_) option->Load();
  Refresh();
}

}  // namespace tessaro::ui
