#pragma once
// The file dialogs of the list files and filter files, and the texts of a wizard's list-file dialogs
// ("Open" and "Save As" of its list view).

#include <QString>

#include <string_view>

class QWidget;

namespace tessaro::ui {

struct ListFileDialogTexts {
  int filterTextId;  // "Encryption Filelist (*.enc)" ...
  QString openTitle;
  QString saveTitle;
  QString defaultExtension;
};

// The open-file dialog (existing files only, opened read-only) or the save-file dialog (asking before
// overwriting) with a filter text ("Name (*.x)\0*.x\0...") and a default extension. The chosen path, or
// an empty string when the user cancels. `objectName` names the dialog for tests.
QString AskFileName(QWidget* owner, bool save, const QString& title, std::string_view filterText,
                    const QString& defaultExtension, const QString& objectName, const QString& start = QString());

// The texts of wizard `wizard` (ActiveWizard's values); the encryption wizard's for any other value.
ListFileDialogTexts ListFileDialogTextsFor(int wizard);

}  // namespace tessaro::ui
