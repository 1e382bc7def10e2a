#include "settings/ui/settings_page.h"
