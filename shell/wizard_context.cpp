#include "shell/wizard_context.h"

#include "keys/ui/hex_code_dialog.h"
#include "settings/settings_record.h"

namespace tessaro::ui {

HexKeyEntry ProgramHexKeyEntry(Settings& settings) {
  return [&settings](QWidget* parent, int keyId, std::string_view currentKeyHex) {
    HexCodeOptions options;
    options.keyId = keyId;
    options.keyFile = &settings.general.keyFile;
    return RunHexCodeDialog(parent, currentKeyHex, options);
  };
}

}  // namespace tessaro::ui
