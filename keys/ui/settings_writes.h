#pragma once
// How a settings page writes its numbers: one value after the other in the page's order, through the
// settings model (which writes only while the user is logged in). The first failure stops the walk;
// values written before it stay in the registry.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tessaro {
class SettingsModel;
class UiSink;
}  // namespace tessaro

namespace tessaro::ui {

// One value: its name, the page's value and the running field it belongs to.
struct NumberWrite {
  std::string_view name;
  uint32_t value;
  uint32_t* running;
};

// When the running fields take their values: each right after its own write succeeded, or all of them
// only once every write succeeded.
enum class RunningUpdate { EachAfterItsWrite, AllAfterEveryWrite };

// 1 when every value was written (and the running fields updated); 0 at the first failure.
int StoreNumbers(SettingsModel& model, UiSink* owner, std::string_view section, std::initializer_list<NumberWrite> values,
                 RunningUpdate update);

}  // namespace tessaro::ui
