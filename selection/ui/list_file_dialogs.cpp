/*
 * Picks the filter, titles and default extension of a wizard's list-file dialogs, with the
 * encryption wizard's set as the fallback.
 */
#include "selection/ui/list_file_dialogs.h"

#include "platform/job_state.h"
#include "resources/message_ids.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {

// The filter is handed back as a message number, while the save title is already resolved through
// Text().
ListFileDialogTexts ListFileDialogTextsFor(int wizard) {
  switch (wizard) {
    case kDecryptionWizard:
      return {kMsgDecryptionListFilter, QStringLiteral("Open file with list of encrypted files "),
              Text(kMsgSaveDecryptionList), QStringLiteral("dec")};
    case kWipeWizard:
      return {kMsgWipeListFilter, QStringLiteral("Open file with selection of files to wipe"), Text(kMsgSaveWipeList),
              QStringLiteral("wip")};
    default:
      return {kMsgEncryptionListFilter, QStringLiteral("Open the selection of files you want to encrypt"),
              Text(kMsgSaveEncryptionList), QStringLiteral("enc")};
  }
}

}  // namespace tessaro::ui
