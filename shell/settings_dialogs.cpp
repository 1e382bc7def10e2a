#include "shell/settings_dialogs.h"

#include <QApplication>

#include "keys/ui/algorithms_page.h"
#include "keys/ui/key_file_page.h"
#include "keys/ui/keys_page.h"
#include "keys/ui/login_page.h"
#include "settings/settings_model.h"
#include "settings/ui/decryption_output_page.h"
#include "settings/ui/encryption_output_page.h"
#include "settings/ui/list_files_page.h"
#include "settings/ui/operation_settings_page.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {
namespace {

SettingsTab OperationTab(SettingsModel& model, OperationKind kind, int helpTopic) {
  return {QStringLiteral("Se&ttings"), helpTopic,
          [&model, kind](QWidget* parent) { return new OperationSettingsPage(parent, model, kind); }};
}

SettingsTab FilesTab(SettingsModel& model, OperationKind kind, int helpTopic) {
  return {QStringLiteral("&Files"), helpTopic,
          [&model, kind](QWidget* parent) { return new ListFilesPage(parent, model, kind); }};
}

int Run(QWidget* owner, SettingsModel& model, const QString& caption, const QString& name,
        std::vector<SettingsTab> tabs, bool applyAlwaysCloses = false) {
  SettingsDialogHooks hooks = SettingsHooks(model, owner);
  hooks.applyAlwaysCloses = applyAlwaysCloses;
  SettingsDialog dialog(owner, caption, std::move(tabs), std::move(hooks));
  dialog.setObjectName(name);
  return dialog.exec();
}

}  // namespace

std::vector<SettingsTab> EncryptionSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Encryption, 60), FilesTab(model, OperationKind::Encryption, 61),
          {QStringLiteral("O&utput"), 62, [&model](QWidget* parent) { return new EncryptionOutputPage(parent, model); }},
          {QStringLiteral("&Algorithms"), 63, [&model](QWidget* parent) { return new AlgorithmsPage(parent, model); }},
          {QStringLiteral("&Keys"), 64, [&model](QWidget* parent) { return new KeysPage(parent, model); }}};
}

std::vector<SettingsTab> DecryptionSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Decryption, 70), FilesTab(model, OperationKind::Decryption, 71),
          {QStringLiteral("O&utput"), 72, [&model](QWidget* parent) { return new DecryptionOutputPage(parent, model); }}};
}

std::vector<SettingsTab> WipeSettingsTabs(SettingsModel& model) {
  return {OperationTab(model, OperationKind::Wipe, 80), FilesTab(model, OperationKind::Wipe, 81)};
}

std::vector<SettingsTab> LoginSettingsTabs(SettingsModel& model) {
  return {{QStringLiteral("&Login"), 90, [&model](QWidget* parent) { return new LoginPage(parent, model); }}};
}

std::vector<SettingsTab> KeyFileSettingsTabs(SettingsModel& model) {
  return {{QStringLiteral("&Key File"), 100, [&model](QWidget* parent) { return new KeyFilePage(parent, model); }}};
}

SettingsDialogHooks SettingsHooks(SettingsModel& model, QWidget* owner) {
  return {[&model] { return model.IsLoggedIn(); },
          [&model, owner] {
            // The login dialog belongs to the settings dialog that asks for it.
            QWidget* modal = QApplication::activeModalWidget();
            GuiOwner box(modal ? modal : owner);
            return model.Login(&box) == 1;
          }};
}

int RunEncryptionSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Encryption Settings"), QStringLiteral("encryptionSettings"), EncryptionSettingsTabs(model));
}

int RunDecryptionSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Decryption Settings"), QStringLiteral("decryptionSettings"), DecryptionSettingsTabs(model));
}

int RunWipeSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Wipe Settings"), QStringLiteral("wipeSettings"), WipeSettingsTabs(model));
}

int RunLoginSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("View Login Password"), QStringLiteral("loginSettings"), LoginSettingsTabs(model));
}

int RunKeyFileSettings(QWidget* owner, SettingsModel& model) {
  return Run(owner, model, QStringLiteral("Key File"), QStringLiteral("keyFileSettings"), KeyFileSettingsTabs(model),
             /*applyAlwaysCloses=*/true);
}

}  // namespace tessaro::ui
