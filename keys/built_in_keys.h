#pragma once
// The built-in default keys and initialisation vectors: one value per stored key, used while nobody is
// logged in and stored (protected) by the first run. They are a setting, not part of the code: the
// installation's file resources/default_keys.ini is built into the program, and a file
// "default_keys.ini" in the user's settings folder (beside the registry database) overrides any of its
// values. Both files have lines "<value name> = <hexadecimal key>", comments starting with '#' or ';',
// and an optional "[Passwords]" heading.

#include <string>
#include <string_view>

#include "keys/stored_key_store.h"

namespace tessaro {

class UiSink;

// The installation's file, as built into the program.
std::string_view ShippedDefaultKeysText();

// "default_keys.ini" in the folder of the registry database.
std::string UserDefaultKeysPath();

// Sets each value that a line of `text` gives (as uppercase hexadecimal). A line that is neither blank,
// a comment, the heading, nor a known value name with a key of exactly its length is reported with 2037
// captioned "LoadBuiltInKeys()", naming `origin` and the line (shown, not logged), and changes nothing.
// 1 when every line was valid.
int ApplyDefaultKeysText(UiSink* owner, std::string_view text, std::string_view origin, DefaultKeyTable* keys);

// The shipped values with the user's overrides applied. A user file that exists but cannot be read is
// reported with 2014 and ignored.
DefaultKeyTable LoadBuiltInKeys(UiSink* owner);

}  // namespace tessaro
