#include "selection/ui/list_file_dialogs.h"

#include <QFileDialog>

#include "platform/job_state.h"
#include "resources/message_ids.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {

QString AskFileName(QWidget* owner, bool save, const QString& title, std::string_view filterText,
                    const QString& defaultExtension, const QString& objectName, const QString& start) {
  QFileDialog dialog(owner, title, start);
  dialog.setObjectName(objectName);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
  }
  dialog.setNameFilters(FileDialogFilterList(filterText));
  dialog.setDefaultSuffix(defaultExtension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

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
