/*
 * Lays out the list file, the Add Items folder and, depending on the operation, one more folder,
 * each in a group box with its browse button. The operation kind selects the settings section, the
 * save order, the dialogs behind the browse buttons and which optional controls are created. After
 * construction the kind is not kept: the context menu tells the variants apart by which of the
 * optional pointers are set. Each browse button gets a function that takes the current path and
 * returns the chosen one, or an empty string if nothing was chosen.
 */
#include "settings/ui/list_files_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/message_ids.h"
#include "resources/messages.h"
#include "selection/ui/folder_browser_dialog.h"
#include "selection/ui/list_file_dialogs.h"
#include "settings/settings_table.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

constexpr int kListField = 2620;
constexpr int kListBrowse = 2621;
constexpr int kLoadListBox = 2622;
constexpr int kAddFolderField = 2623;
constexpr int kAddFolderBrowse = 2624;
constexpr int kSaveAddFolderBox = 2625;
constexpr int kFolderField = 2626;
constexpr int kFolderBrowse = 2627;
constexpr int kSaveOutputFolderBox = 2628;
constexpr bool kOnSave = false;

// Gives the value names for Save in an order that differs by kind: encryption writes "Load List"
// after the folders, the other two right after "ListFile". The names must cover what the
// constructor binds for that kind.
std::vector<std::string_view> SaveOrderOf(OperationKind kind) {
  switch (kind) {
    case OperationKind::Encryption:
      return {"ListFile", "Add Folder", "Temporary Folder", "Load List", "Save last Add Folder"};
    case OperationKind::Decryption:
      return {"ListFile",   "Load List", "Add Folder", "Save last Add Folder", "Output Folder", "Save last Output Folder"};
    case OperationKind::Wipe: return {"ListFile", "Load List", "Add Folder", "Save last Add Folder"};
  }
  // Reached only by a value outside the enumeration; the empty list leaves Save nothing to write.
  return {};
}

// The encryption's list file is named in a save dialog (the wizard writes it); the other wizards'
// list files are read, and are chosen among existing files.
PathOption::Browser ListFileBrowser(OperationKind kind) {
  // `kind` is captured by value because the function outlives this call. The dialog only picks a
  // path and writes no file here, so it does not ask about overwriting an existing one.
  return [kind](QWidget* parent, const QString& current) -> QString {
    const ListFileDialogTexts texts = ListFileDialogTextsFor(WizardOf(kind));
    const std::optional<QString> path = AskFileName({.owner = parent->window(),
                                                     .save = kind == OperationKind::Encryption,
                                                     .caption = texts.saveTitle,
                                                     .start = current,
                                                     .nameFilters = FileDialogFilterList(MessageText(texts.filterTextId)),
                                                     .defaultSuffix = texts.defaultExtension,
                                                     .confirmOverwrite = false,
                                                     .objectName = QStringLiteral("listFileDialog")});
    // A cancelled dialog gives an empty optional, which becomes an empty string.
    return path.value_or(QString());
  };
}

PathOption::Browser AddFolderBrowser(OperationKind kind) {
  return [kind](QWidget* parent, const QString& current) -> QString {
    // The picker takes the starting folder and returns its choice through the same string, hence
    // the conversion to std::string and back.
    std::string path = current.toStdString();
    return RunAddFolderPicker(parent->window(), WizardOf(kind), path) ? QString::fromStdString(path) : QString();
  };
}

PathOption::Browser FolderBrowser(int captionText) {
  // Shared by the temporary and the output folder, which differ only in the caption text.
  return [captionText](QWidget* parent, const QString& current) -> QString {
    std::string path = current.toStdString();
    return RunBrowseForFolder(parent->window(), Text(captionText), path) ? QString::fromStdString(path) : QString();
  };
}

}  // namespace

// The base class is built first, with the section and the names for `kind`, so Path and Number in
// the body already work on the right section.
ListFilesPage::ListFilesPage(QWidget* parent, SettingsModel& model, OperationKind kind)
    : BoundSettingsPage(parent, model, SectionOf(kind), SaveOrderOf(kind)) {
  const bool wipe = kind == OperationKind::Wipe;
  auto path = [this](int field, int browse, const QString& name, std::string_view value, PathOption::Browser browser) {
    return Bind(new PathOption(this, field, browse, name, Path(value), BuiltInPath(value), std::move(browser), kOnSave));
  };
  auto check = [this](int id, const char* text, std::string_view value) {
    return Bind(new CheckOption(this, id, QString::fromUtf8(text), Number(value), BuiltInNumber(value), kOnSave));
  };
  listFile_ = path(kListField, kListBrowse, QStringLiteral("List File"), "ListFile", ListFileBrowser(kind));
  // The browse buttons have the same word but different Alt letters (B, W and E). A letter used
  // twice on the page would only move the focus between its controls instead of pressing a button.
  listFile_->browse()->setText(QStringLiteral(" &Browse "));
  loadList_ = check(kLoadListBox, " Load Automat&ically ", "Load List");
  addFolder_ = path(kAddFolderField, kAddFolderBrowse, QStringLiteral("Add Folder"), "Add Folder",
                    AddFolderBrowser(kind));
  addFolder_->browse()->setText(QStringLiteral(" Bro&wse "));
  saveAddFolder_ = check(kSaveAddFolderBox, " Sa&ve Last ", "Save last Add Folder");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Group(wipe ? QStringLiteral(" Default &List File ") : QStringLiteral(" &List File "), listFile_,
                          loadList_));
  layout->addWidget(Group(wipe ? QStringLiteral(" Default Add F&older ") : QStringLiteral(" Add F&older "),
                          addFolder_, saveAddFolder_));
  // Encryption sets `folder_` alone, decryption sets `folder_` and `saveOutputFolder_`, and wipe
  // leaves both null. The field and button ids can be shared because one page never creates both
  // folders.
  if (kind == OperationKind::Encryption) {
    folder_ = path(kFolderField, kFolderBrowse, QStringLiteral("Temporary Folder"), "Temporary Folder",
                   FolderBrowser(kMsgEncryptionTempFolder));
    layout->addWidget(Group(QStringLiteral(" Te&mporary Folder "), folder_, nullptr));
  } else if (kind == OperationKind::Decryption) {
    folder_ = path(kFolderField, kFolderBrowse, QStringLiteral("Output Folder"), "Output Folder",
                   FolderBrowser(kMsgDecryptionFolder));
    saveOutputFolder_ = check(kSaveOutputFolderBox, " S&ave Last ", "Save last Output Folder");
    layout->addWidget(Group(QStringLiteral(" Output Folde&r "), folder_, saveOutputFolder_));
  }
  if (folder_) folder_->browse()->setText(QStringLiteral(" Brows&e "));
  layout->addStretch(1);
}

// `path` must not be null; `check` may be, as for the temporary folder, which has no "save last"
// box.
QWidget* ListFilesPage::Group(const QString& title, PathOption* path, CheckOption* check) {
  auto* group = new QGroupBox(title, this);
  // The group's title names the field and its Alt letter reaches it: the option's own label stays unused.
  path->label()->hide();
  auto* grid = new QGridLayout(group);
  grid->addWidget(path->edit(), 0, 0);
  grid->addWidget(path->browse(), 0, 1);
  // The box goes below the field and spans both columns, the field's and the button's.
  if (check) grid->addWidget(check->box(), 1, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  return group;
}

void ListFilesPage::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("Browse List File"), listFile_->browse());
  loadList_->AddEntry(menu, QStringLiteral("Load Automatically"));
  menu->addSeparator();
  AddButtonEntry(menu, QStringLiteral("Browse Add Folder"), addFolder_->browse());
  saveAddFolder_->AddEntry(menu, QStringLiteral("Save Last Add Folder"));
  if (folder_) {
    menu->addSeparator();
    // Only decryption has `saveOutputFolder_`, so a set pointer means that `folder_` is the output
    // folder, and a null one that it is the temporary folder.
    AddButtonEntry(menu, saveOutputFolder_ ? QStringLiteral("Browse Output Folder") : QStringLiteral("Browse Temporary Folder"),
                   folder_->browse());
  }
  if (saveOutputFolder_) saveOutputFolder_->AddEntry(menu, QStringLiteral("Save Last Output Folder"));
}

}  // namespace tessaro::ui
