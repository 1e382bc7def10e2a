/*
 * Assembles the three settings dialogs from lists of tabs and runs them modally. Each tab carries
 * a caption, a help topic and a factory that creates its page for a given parent; the encryption,
 * decryption and wipe lists differ in operation kind, topics and output page. Run combines such a
 * list with the login hooks. Factories and hooks refer to one SettingsModel, which must outlive
 * them.
 */
#include "shell/settings_dialogs.h"

#include <QApplication>

#include "settings/settings_model.h"
#include "settings/ui/decryption_output_page.h"
#include "settings/ui/encryption_output_page.h"
#include "settings/ui/list_files_page.h"
#include "settings/ui/operation_settings_page.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {
namespace {

// The factory captures the model by reference but the kind by value, because the kind parameter is
// gone by the time the page is created.
SettingsTab OperationTab(SettingsModel& model, OperationKind kind, int helpTopic) {
  return {QStringLiteral("Se&ttings"), helpTopic,
          [&model, kind](QWidget* parent) { return new OperationSettingsPage(parent, model, kind); }};
}

SettingsTab FilesTab(SettingsModel& model, OperationKind kind, int helpTopic) {
  return {QStringLiteral("&Files"), helpTopic,
          [&model, kind](QWidget* parent) { return new ListFilesPage(parent, model, kind); }};
}

int Run(QWidget* owner, SettingsModel& model, const QString& caption, std::vector<SettingsTab> tabs) {
  // The dialog lives on the stack and exec blocks until it closes, so the references held by its
  // tabs and hooks stay valid for as long as it runs.
  SettingsDialog dialog(owner, caption, std::move(tabs), SettingsHooks(model, owner));
  return dialog.exec();
}

}  // namespace

std::vector<SettingsTab> EncryptionSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Encryption, 60), FilesTab(model, OperationKind::Encryption, 61),
          {QStringLiteral("O&utput"), 62, [&model](QWidget* parent) { return new EncryptionOutputPage(parent, model); }}};
}

std::vector<SettingsTab> DecryptionSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Decryption, 70), FilesTab(model, OperationKind::Decryption, 71),
          {QStringLiteral("O&utput"), 72, [&model](QWidget* parent) { return new DecryptionOutputPage(parent, model); }}};
}

// Wiping has no output page, so this list ends after two tabs.
std::vector<SettingsTab> WipeSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Wipe, 80), FilesTab(model, OperationKind::Wipe, 81)};
}

SettingsDialogHooks SettingsHooks(SettingsModel& model, QWidget* owner) {
  return {[&model] { return model.IsLoggedIn(); },
          [&model, owner] {
            // The login dialog belongs to the settings dialog that asks for it.
            QWidget* modal = QApplication::activeModalWidget();
            // Without an active modal widget the login falls back to the owner given when the
            // hooks were made.
            GuiOwner box(modal ? modal : owner);
            // Only a result of 1 counts as logged in; any other value is reported as false.
            return model.Login(&box) == 1;
          }};
}

int RunEncryptionSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Encryption Settings"), EncryptionSettingsTabs(model));
}

int RunDecryptionSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Decryption Settings"), DecryptionSettingsTabs(model));
}

int RunWipeSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Wipe Settings"), WipeSettingsTabs(model));
}

}  // namespace tessaro::ui
