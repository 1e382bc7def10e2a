/*
 * Walks a page's numbers at most twice: once to write them, and once more when the running fields
 * wait for the last write.
 */
#include "keys/ui/settings_writes.h"

#include "settings/settings_model.h"

namespace tessaro::ui {

int StoreNumbers(SettingsModel& model, UiSink* owner, std::string_view section, std::initializer_list<NumberWrite> values,
                 RunningUpdate update) {
  for (const NumberWrite& value : values) {
    if (!model.StoreSettingNumber(owner, section, value.name, value.value)) return 0;
    // With three values and a failing second write, just the first running field has changed in
    // this mode.
    if (update == RunningUpdate::EachAfterItsWrite) *value.running = value.value;
  }
  if (update == RunningUpdate::AllAfterEveryWrite)
    for (const NumberWrite& value : values) *value.running = value.value;
  return 1;
}

}  // namespace tessaro::ui
