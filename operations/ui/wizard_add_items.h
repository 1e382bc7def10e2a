#pragma once
// Add Items' settings for each wizard, over the wizard's section of the running settings: the three
// sections spell the same fields differently ("Recurse Folder", "Recurse SubFolder"), so one table of
// fields per wizard stands behind one builder. The registry writers and the login go through the
// program's settings model (they write only while logged in).

#include "selection/ui/add_items_dialog.h"

class QWidget;

namespace tessaro {
struct Settings;
}

namespace tessaro::ui {

// Add Items' settings for `wizard` (kEncryptionWizard, kDecryptionWizard, kWipeWizard) from
// `settings`; boxes and dialogs of the writers and the login are owned by `owner`.
AddItemsSettings WizardAddItemsSettings(int wizard, Settings& settings, QWidget* owner);

// The wizards' "Login": the login dialog, then the settings read again; true when logged in now.
bool WizardLogin(QWidget* parent);

// What Add Items changed ("Apply Filter", "Recurse", "Add Folder", "Confirm Cancel") back into the
// running settings of `wizard`.
void KeepWizardAddItemsSettings(int wizard, Settings& settings, const AddItemsSettings& add);

}  // namespace tessaro::ui
