/*
 * Lays out the log settings, carries their values between the controls and a working copy, and
 * starts outside programs to view or print. The path and the check box are bound options handled
 * through the base class. The size field is not bound, so this class loads, reads, resets and
 * reloads its value by hand. Viewing starts from the path now in the edit field, while printing
 * asks for the working copy at each click, so the two can show different contents. Printing
 * continues after the click returns, and its outcome arrives through the process's signals.
 */
#include "log/ui/log_view_page.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

#include "log/program_log.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "settings/settings_model.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/modal_answers.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

enum Control : int {
  kPathField = 2532,
  kLimitBox = 2240,
  kSizeField = 2241,
  kPrintButton = 2949,
  kViewButton = 2994,
};

// A cancelled dialog comes back as an empty string, so the caller cannot tell it from an empty
// name.
QString AskLogFile(QWidget* parent, const QString& current) {
  FileDialogRequest request;
  request.owner = parent;
  // A save dialog: it offers a file that does not exist yet, and choosing an existing one is no overwrite.
  request.save = true;
  request.confirmOverwrite = false;
  request.caption = QStringLiteral("Specify your default logfile !");
  request.start = current;
  request.nameFilters = FileDialogFilterList(MessageText(kMsgLogFileFilter));
  request.defaultSuffix = QStringLiteral("log");
  request.objectName = QStringLiteral("logFileDialog");
  return AskFileName(request).value_or(QString());
}

void ShowPageError(QWidget* owner, const QString& caption, const QString& text) {
  ShowMessageBox({.owner = owner, .icon = QMessageBox::Critical, .caption = caption, .text = text});
}

}  // namespace

LogViewHooks DefaultLogViewHooks() {
  LogViewHooks hooks;
  hooks.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // Searched for once, when the hooks are made. No match gives an empty string, which the page
  // takes as having no print command.
  hooks.printProgram = QStandardPaths::findExecutable(QStringLiteral("lp"));
  // Looks the log up at each call, so the answer follows the log as it opens and closes.
  hooks.workingCopy = [] {
    LogWorkFile* log = ProgramLog();
    return log ? log->szWorkPath : std::string();
  };
  return hooks;
}

LogViewPage::LogViewPage(QWidget* parent, SettingsModel& model, LogViewHooks hooks)
    : BoundSettingsPage(parent, model, kGeneralSection, {"LogFile", "Limit LogFile Size", "Maximal LogFile Size"}),
      hooks_(std::move(hooks)) {
  setObjectName(DialogName(kDialogId));
  path_ = Bind(new PathOption(this, kPathField, kBrowseButton, QStringLiteral("Log&file:"), Path("LogFile"),
                              BuiltInPath("LogFile"), AskLogFile, false));
  limit_ = Bind(new CheckOption(this, kLimitBox, QStringLiteral("&Limit Size of Logfile to:"),
                                Number("Limit LogFile Size"), BuiltInNumber("Limit LogFile Size"), false));
  size_ = Numbered(new QSpinBox(this), kSizeField);
  size_->setRange(kMinSize, kMaxSize);
  // Stepping up from 32767 goes to 50, and stepping down from 50 goes to 32767.
  size_->setWrapping(true);
  SetControlName(size_, QStringLiteral("Maximal size of the logfile in Kilo Bytes"));
  auto* unit = new QLabel(QStringLiteral("Kilo Bytes"), this);
  print_ = NewButton(QStringLiteral("&Print"), this, kPrintButton);
  view_ = NewButton(QStringLiteral("Vi&ew"), this, kViewButton);
  if (hooks_.printProgram.isEmpty()) {
    print_->setEnabled(false);
    print_->setToolTip(QStringLiteral("Printing needs the lp command, which is not installed."));
  }

  auto* group = new QGroupBox(QStringLiteral("Default Logfile"), this);
  auto* pathRow = new QHBoxLayout(group);
  pathRow->addWidget(path_->label());
  pathRow->addWidget(path_->edit(), 1);
  pathRow->addWidget(path_->browse());
  path_->edit()->setMinimumWidth(DialogUnits(this, 180, 0).width());

  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(limit_->box());
  sizeRow->addWidget(size_);
  sizeRow->addWidget(unit);
  sizeRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(sizeRow);
  layout->addStretch(1);
  layout->addLayout(ButtonRow({}, {print_, view_}));

  // Each pair begins with the widget that ended the one before, so these calls must stay in this
  // order to form one chain.
  setTabOrder(path_->edit(), path_->browse());
  setTabOrder(path_->browse(), limit_->box());
  setTabOrder(limit_->box(), size_);
  setTabOrder(size_, print_);
  setTabOrder(print_, view_);

  connect(limit_->box(), &QCheckBox::toggled, this, &LogViewPage::Refresh);
  connect(print_, &QPushButton::clicked, this, &LogViewPage::PrintLog);
  connect(view_, &QPushButton::clicked, this, &LogViewPage::ViewLog);
  // The base constructor cannot reach this class's overrides, so the first state is set here, once
  // the controls exist. Refresh then leaves the size field disabled if the limit is off.
  LoadSize();
  Refresh();
}

void LogViewPage::LoadSize() {
  // Capped while still unsigned: a stored 4000000000 would become negative as an int and show as
  // 50, but this way it shows as 32767. At the low end the field's own range applies, so a stored
  // 10 shows as 50.
  size_->setValue(static_cast<int>(std::min<uint32_t>(working().general.maximalLogFileSize, kMaxSize)));
}

void LogViewPage::Refresh() { size_->setEnabled(limit_->box()->isChecked()); }

// Stores what the field shows, whether or not the limit is on. A stored 10 that was displayed as
// 50 is therefore written to the working copy as 50.
void LogViewPage::ReadExtra() { *Number("Maximal LogFile Size") = static_cast<uint32_t>(size_->value()); }

void LogViewPage::Defaults() {
  // The size is set here because the field was never bound as an option.
  size_->setValue(static_cast<int>(BuiltInNumber("Maximal LogFile Size")));
  BoundSettingsPage::Defaults();
}

void LogViewPage::Reload() {
  // The base class goes first, so that LoadSize reads the working copy as the reload left it.
  // While nobody is logged in, the size field keeps its present value.
  BoundSettingsPage::Reload();
  if (model().IsLoggedIn()) LoadSize();
}

void LogViewPage::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("Browse"), path_->browse());
  limit_->AddEntry(menu, QStringLiteral("Limit Size"), kLimitBox);
  AddButtonEntry(menu, QStringLiteral("Print"), print_);
  AddButtonEntry(menu, QStringLiteral("View"), view_);
}

void LogViewPage::ViewLog() {
  // Takes the text in the field even if it has not been applied yet, and resolves it with the
  // state folder.
  const std::string path = ProgramFilePath(model().startup().stateFolder, path_->edit()->text().toStdString());
  const QString shown = QString::fromStdString(path);
  // An unset hook gives the same message as a desktop that cannot open the file. Building the URL
  // with fromLocalFile keeps characters such as # part of the file name.
  if (!hooks_.openUrl || !hooks_.openUrl(QUrl::fromLocalFile(shown)))
    ShowPageError(window(), QStringLiteral("View"), QStringLiteral("No program of the desktop opens %1.").arg(shown));
}

void LogViewPage::PrintLog() {
  // The run's lines are in the working copy until the program ends; without one there is nothing to print.
  const QString copy = QString::fromStdString(hooks_.workingCopy ? hooks_.workingCopy() : std::string());
  if (copy.isEmpty() || hooks_.printProgram.isEmpty()) return;
  // Opened just to test that the copy can be read; the print command opens it again by its path.
  // An unreadable copy ends the request without a message.
  QFile readable(copy);
  if (!readable.open(QIODevice::ReadOnly)) return;
  readable.close();
  // The print command runs on its own, not cut short when the dialog closes; only a failure is shown.
  auto* lp = new QProcess;
  // The window may be gone before the command ends. The pointer then becomes null, and a late
  // message appears without an owner instead of using a deleted widget.
  QPointer<QWidget> owner = window();
  connect(lp, &QProcess::finished, lp, [lp, owner](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) {
      QString why = QString::fromLocal8Bit(lp->readAllStandardError()).trimmed();
      // With nothing on the error channel, the message is built from the program and its exit
      // status, such as "lp ended with status 1."
      if (why.isEmpty()) why = QStringLiteral("%1 ended with status %2.").arg(lp->program()).arg(code);
      ShowPageError(owner, QStringLiteral("Print"), why);
    }
    lp->deleteLater();
  });
  connect(lp, &QProcess::errorOccurred, lp, [lp, owner](QProcess::ProcessError error) {
    // A process that never started sends no finished signal, so this handler has to release it.
    // After a crash finished still follows, and releasing is left to that handler.
    if (error != QProcess::FailedToStart) return;
    ShowPageError(owner, QStringLiteral("Print"), QStringLiteral("%1 could not be started.").arg(lp->program()));
    lp->deleteLater();
  });
  // Keeping the channels apart means that the error text read above holds no normal output.
  lp->setProcessChannelMode(QProcess::SeparateChannels);
  // Started after both handlers are connected, so that an immediate failure is not missed. The
  // path is one argument with no shell in between, so spaces need no quoting, and as an absolute
  // path it cannot be mistaken for an option.
  lp->start(hooks_.printProgram, {QFileInfo(copy).absoluteFilePath()});
}

}  // namespace tessaro::ui
