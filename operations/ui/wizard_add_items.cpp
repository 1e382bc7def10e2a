/*
 * Connects Add Items to one wizard's section of the running settings. FieldsOf picks the section's
 * name and pointers to its fields; WizardAddItemsSettings reads through them into the dialog's own
 * settings, and KeepWizardAddItemsSettings later writes back through a fresh set. The writers and
 * the login go through AppSettings() instead, each with a JobOwner made for that call.
 */
#include "operations/ui/wizard_add_items.h"

#include <string_view>

#include "operations/ui/job_owner.h"
#include "platform/job_state.h"
#include "settings/settings_model.h"
#include "settings/settings_record.h"
#include "settings/settings_table.h"

namespace tessaro::ui {
namespace {

// The fields of one wizard's section that Add Items reads and keeps.
struct AddItemsFields {
  std::string_view section;
  uint32_t* sorted;
  uint32_t* applyFilter;
  uint32_t* recurse;
  std::string* addFolder;
  uint32_t* confirmCancel;
  uint32_t* saveLastAddFolder;
};

// The pointers lead into `s` itself, so they are good only while it lives. A number that is
// neither decryption nor wipe gets the encryption section.
AddItemsFields FieldsOf(int wizard, Settings& s) {
  switch (wizard) {
    case kDecryptionWizard: {
      DecryptionSettings& d = s.decryption;
      return {kDecryptionSection, &d.sortListView, &d.applyFilter, &d.recurseFolder,
              &d.addFolder,       &d.confirmCancel, &d.saveLastAddFolder};
    }
    case kWipeWizard: {
      WipeSettings& w = s.wipe;
      return {kWipeSection, &w.sortListView, &w.applyFilter, &w.recurseSubFolder,
              &w.addFolder, &w.confirmCancel, &w.saveLastAddFolder};
    }
    default: {
      EncryptionSettings& e = s.encryption;
      return {kEncryptionSection, &e.sortListView, &e.applyFilter, &e.recurseFolder,
              &e.addFolder,       &e.confirmCancel, &e.saveLastAddFolder};
    }
  }
}

}  // namespace

AddItemsSettings WizardAddItemsSettings(int wizard, Settings& settings, QWidget* owner) {
  const AddItemsFields f = FieldsOf(wizard, settings);
  AddItemsSettings add;
  add.wizard = wizard;
  add.sorted = *f.sorted != 0;
  add.applyFilter = *f.applyFilter != 0;
  add.recurse = *f.recurse != 0;
  add.addFolder = *f.addFolder;
  add.confirmCancel = *f.confirmCancel != 0;
  add.saveLastAddFolder = *f.saveLastAddFolder != 0;
  add.loggedIn = IsLoggedIn();
  // Captures are copies because the writer runs after `f` is gone; `owner` is a bare pointer and
  // must outlive the returned settings.
  add.writeAddFolder = [owner, section = f.section](const std::string& folder) {
    JobOwner sink(owner);
    return AppSettings().StoreSettingText(&sink, section, "Add Folder", folder) != 0;
  };
  add.writeFilterValue = [owner](const FilterRegistryValue& value) {
    JobOwner sink(owner);
    return AppSettings().StoreFilterValue(&sink, value) != 0;
  };
  add.login = &WizardLogin;
  return add;
}

bool WizardLogin(QWidget* parent) {
  JobOwner sink(parent);
  return AppSettings().Login(&sink) != 0;
}

void KeepWizardAddItemsSettings(int wizard, Settings& settings, const AddItemsSettings& add) {
  // `sorted` and `saveLastAddFolder` are not copied back. The flags land in uint32_t fields as 0
  // or 1.
  const AddItemsFields f = FieldsOf(wizard, settings);
  *f.applyFilter = add.applyFilter;
  *f.recurse = add.recurse;
  *f.addFolder = add.addFolder;
  *f.confirmCancel = add.confirmCancel;
}

}  // namespace tessaro::ui
