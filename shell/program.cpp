#include "shell/program.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "keys/key_hooks.h"
#include "keys/stored_key_store.h"
#include "log/program_log.h"
#include "net/mail_system.h"
#include "net/internet_file.h"
#include "net/ui/send_mail_dialog.h"
#include "net/ui/update_dialog.h"
#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/job_owner.h"
#include "selection/ui/file_icons.h"
#include "selection/ui/selection_owner.h"
#include "settings/settings_log_path.h"
#include "settings/settings_model.h"
#include "settings/settings_table.h"
#include "settings/ui/registry_view_dialog.h"
#include "shell/command_line.h"
#include "shell/decryption_wizard_launch.h"
#include "shell/login_prompts.h"
#include "shell/settings_dialogs.h"
#include "shell/view_dialogs.h"
#include "shell/wipe_wizard_launch.h"
#include "widgets/about_box.h"
#include "widgets/help_window.h"
#include "widgets/icons.h"

namespace tessaro::ui {

Program::Program() {
  handlers_[kCmdHelpContents] = [](QWidget* owner) { ShowHelpContents(owner); };
  handlers_[kCmdEncryptionWizard] = [this](QWidget* owner) { LaunchEncryptionWizard(owner, wizardLists_); };
  handlers_[kCmdDecryptionWizard] = [this](QWidget* owner) { LaunchDecryptionWizard(owner, wizardLists_); };
  handlers_[kCmdWipeWizard] = [this](QWidget* owner) { LaunchWipeWizard(owner, wizardLists_); };
  handlers_[kCmdViewLogfile] = [](QWidget* owner) { RunLogViewDialog(owner, AppSettings()); };
  handlers_[kCmdViewRegistry] = [](QWidget* owner) { RunRegistryViewDialog(owner); };
  handlers_[kCmdEncryptionSettings] = [](QWidget* owner) { RunEncryptionSettings(owner, AppSettings()); };
  handlers_[kCmdDecryptionSettings] = [](QWidget* owner) { RunDecryptionSettings(owner, AppSettings()); };
  handlers_[kCmdWipeSettings] = [](QWidget* owner) { RunWipeSettings(owner, AppSettings()); };
  handlers_[kCmdLoginPassword] = [](QWidget* owner) { RunLoginSettings(owner, AppSettings()); };
  handlers_[kCmdKeyFile] = [](QWidget* owner) { RunKeyFileSettings(owner, AppSettings()); };
  // Without a mail system Alt+M opens nothing.
  handlers_[kCmdMail] = [this](QWidget* owner) {
    RunSendMailDialog(owner, {&wizardLists_.writtenFiles, ProgramLog(), CurrentMailSystem(),
                              ProgramVersionLine(kBuildNumber)});
  };
  // The update server is a setting; the downloaded files pass through the system's temporary folder.
  handlers_[kCmdUpdates] = [](QWidget* owner) {
    RunUpdateDialog(owner, {InternetAvailable(), RunningSettings().general.updateServer,
                            ProgramVersionLine(kBuildNumber), std::string()});
  };
}

Program::~Program() {
  if (window_) QObject::disconnect(window_.get(), nullptr, this, nullptr);
  // A program that started ends with its shut-down even when its window was never closed.
  if (started_) Shutdown();
}

bool Program::Start(const std::string& line) {
  // 1-4: the main window with its tab control and its About, Exit and Help buttons, shown at once so
  // that it owns the boxes and dialogs of start-up.
  QApplication::setWindowIcon(ProgramIcon());
  // File lists show the desktop's type names; their long loops ask Confirm Cancel like the jobs do.
  InstallDesktopTypeNames();
  SetCancelQuestionDialog(RunConfirmCancelDialog);
  window_ = std::make_unique<MainWindow>(handlers_);
  owner_ = std::make_unique<JobOwner>(window_.get());
  window_->show();
  // 5-7: this system has no OLE to initialise; mail is probed once the settings that name its
  // program are loaded (below).

  // 8-9: the command line, the program path and the start folder.
  const CommandLine commandLine = ParseCommandLine(line);
  const std::optional<StartupContext> context = ReadStartupContext();
  if (!context) return false;
  wizardLists_.startFolder = context->startFolder;
  if (commandLine.encryptionNames)
    wizardLists_.inputs = CommandLinePaths(*commandLine.encryptionNames, context->startFolder);
  if (commandLine.wipeNames) wizardLists_.wipeInputs = CommandLinePaths(*commandLine.wipeNames, context->startFolder);
  if (commandLine.decryptionNames) {
    listFile_ = MakeCommandLineListFile(*commandLine.decryptionNames, context->startFolder);
  }

  // 10-11: the filter sets and the start-up defaults.
  AllocateFilterMember(owner_.get(), CurrentFilter, context->now);
  AllocateFilterMember(owner_.get(), WorkingFilter, context->now);
  AllocateFilterMember(owner_.get(), unusedFilter_, context->now);
  SettingsModel& settings = AppSettings();
  LoginHooks hooks = MakeKeyLoginHooks(owner_.get());
  SetLoginDialogHooks(&hooks);
  settings.SetLoginHooks(std::move(hooks));
  settings.PrepareDefaults(owner_.get(), *context);

  // 12-13: the first run, the login and the settings.
  if (!settings.CheckFirstRun(owner_.get())) return false;
  if (!settings.LoginAndLoadSettings(owner_.get())) return false;

  // Mail: the configured sendmail program, one found on the path, or the desktop's mail client.
  CurrentMailSystem() = FindMailSystem(settings.running().general.sendmailProgram);
  // The Internet library is set up once, before any worker thread exists.
  InternetAvailable();

  // 14-15: the program log and its first lines.
  const Settings& running = settings.running();
  if (!OpenProgramLog(owner_.get(), RunLogPath(), running.encryption.temporaryFolder)) return false;
  logOpen_ = true;
  const std::time_t now = std::time(nullptr);
  AddToProgramLog(ProgramStartedLine(now));
  AddToProgramLog(ProgramVersionLine(kBuildNumber));
  if (settings.IsLoggedIn()) LogStoredKeys(owner_.get(), ProgramLog());

  // 16-17: the pages and the keyboard.
  window_->BuildPages(commandLine.speed);
  connect(window_.get(), &MainWindow::closing, this, &Program::Shutdown);

  // 18: archives named on the command line open the Decryption wizard with them.
  if (!listFile_.empty()) {
    settings.running().decryption.listFile = listFile_.path();
    settings.running().decryption.loadList = 1;
    window_->RunCommand(kCmdDecryptionWizard);
  }
  // Files named with "-e" open the Encryption wizard with them.
  if (!wizardLists_.inputs.empty()) window_->RunCommand(kCmdEncryptionWizard);
  // Files named with "-w" open the Wipe wizard with them.
  if (!wizardLists_.wipeInputs.empty()) window_->RunCommand(kCmdWipeWizard);
  started_ = true;
  return true;
}

void Program::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  listFile_.Remove();
  if (logOpen_) {
    logOpen_ = false;
    AddToProgramLog(ProgramStoppedLine(std::time(nullptr)));
    const GeneralSettings general = RunningSettings().general;
    const std::string logPath = RunLogPath();
    SettingsLogPath store(owner_.get());
    CloseProgramLog(owner_.get(), logPath, owner_.get(), WhileLoggedIn(&store));
    if (general.limitLogFileSize) LimitLogFileSize(owner_.get(), logPath, general.maximalLogFileSize);
  }
  if (qApp) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

int RunProgram(int argc, char** argv) {
  // A write over the file-size limit then fails like a full disk and the job cleans up, rather than
  // the program ending with its temporary files left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  if (ParseCommandLine(JoinArguments(argc, argv)).help) {
    std::fputs(kCommandLineHelp, stdout);
    return 0;
  }
  QApplication app(argc, argv);
  Program program;
  if (!program.Start(JoinArguments(argc, argv))) return 0;
  const int code = QApplication::exec();
  program.Shutdown();
  return code;
}

}  // namespace tessaro::ui
