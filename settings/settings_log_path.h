#pragma once
// The merge's offer to keep a newly chosen log or list file name, written through the settings model.

#include <string>
#include <string_view>

#include "log/log_file.h"

namespace tessaro {

class UiSink;

class SettingsLogPath : public LogPathSetting {
 public:
  explicit SettingsLogPath(UiSink* owner) : owner_(owner) {}
  // Writes the value while the user is logged in; otherwise nothing.
  void Store(std::string_view section, std::string_view valueName, const std::string& path) override;

 private:
  UiSink* owner_;
};

// What a merge is given: `setting` while the user is logged in, else null, so that no offer is made.
LogPathSetting* WhileLoggedIn(SettingsLogPath* setting);

}  // namespace tessaro
