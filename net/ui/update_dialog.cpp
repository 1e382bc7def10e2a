/*
 * Shows the installed version, fetches an information file and the news on Start, and saves the
 * file at the shown address on DownLoad. The information stays in CurrentUpdateInfo for the whole
 * run, so a later dialog can show it at once. OnStart and OnDownload set busy_ around their
 * transfers, Refresh turns that state into enabled controls, and reject() closes an idle dialog
 * or, during a transfer, asks and then sets AbortRequested. OK ends the dialog with 1 after a
 * finished download, otherwise with 0.
 */
#include "net/ui/update_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <limits>

#include "net/internet_file.h"
#include "net/update_news.h"
#include "platform/abort_request.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/file_utils.h"
#include "resources/messages.h"
#include "selection/ui/selection_owner.h"
#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/wait_cursor.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {
namespace {

constexpr int kDialogId = 387;
constexpr int kHelpTopic = 147;

enum Control : int {
  kInstalledLine = 2100,
  kStartButton = 2940,
  kNewsEdit = 2659,
  kAvailableLine = 2658,
  kAddressEdit = 2532,
  kDownloadButton = 2942,
  kStatusLine = kDownloadStatusControl,
  kProgressBar = 2190,
};

using namespace std::string_view_literals;
// Captions and patterns alternate, separated by NUL characters. The sv suffix takes the length
// from the literal; built from a plain char pointer, the view would end at the first NUL.
constexpr std::string_view kInstallerFilter = "Program Files (*.EXE)\0*.exe\0All Files (*.*)\0*.*"sv;

// The three parts of a version line: product, version with build number, build date (local time).
QString VersionInfoLine(uint32_t build, std::time_t built) {
  std::tm parts{};
  localtime_r(&built, &parts);
  return QStringLiteral("%1,  %2,  %3").arg(Text(kMsgProgramTitle), VersionLine(build), BuildDateLine(parts));
}

// The part of an address after its last "/" or "\".
QString LastPart(const QString& address) {
  // A character that is not found counts as -1, so a text with neither separator is returned
  // whole. In "a/b\c.exe" the positions are 1 and 3, the larger one wins, and the result is
  // "c.exe".
  const qsizetype slash = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
  return address.mid(slash + 1);
}

// Trailing slashes are dropped, so a server setting gives the same address whether it ends in
// none, one or several.
std::string InformationAddress(std::string server) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + kUpdateInfoPath;
}

// The dialog's progress bar in the units of a download.
class BarOfDialog : public DownloadProgressBar {
 public:
  // Borrows the bar, which stays owned by the dialog.
  explicit BarOfDialog(QProgressBar* bar) : bar_(bar) {}
  // A maximum of 0 gives the range 0 to 0, which Qt shows as a busy indicator.
  void SetRange(uint64_t maximum) override { bar_->setRange(0, Clip(maximum)); }
  // QProgressBar ignores a value outside its range, so a position past the maximum is held at the
  // end: with a maximum of 1000, position 1200 shows as 1000. The range has to be set first.
  void SetPosition(uint64_t position) override { bar_->setValue(std::min(Clip(position), bar_->maximum())); }

 private:
  // The bar counts in int. A download of 3,000,000,000 units gets the maximum 2,147,483,647, and
  // the bar is full from that position on.
  static int Clip(uint64_t value) { return static_cast<int>(std::min<uint64_t>(value, std::numeric_limits<int>::max())); }
  QProgressBar* bar_;
};

}  // namespace

// Created empty at the first call and shared by every dialog of the run. FetchInformation replaces
// it as a whole.
UpdateInfo& CurrentUpdateInfo() {
  static UpdateInfo info;
  return info;
}

UpdateDialog::UpdateDialog(QWidget* owner, UpdateDialogSetup setup)
    : TessaroDialog(owner, kHelpTopic), setup_(std::move(setup)), owner_(std::make_unique<SelectionOwner>(this)) {
  setObjectName(DialogName(kDialogId));
  setWindowTitle(QStringLiteral("Updates from Internet"));

  auto* installed = Numbered(new QLabel(VersionInfoLine(kBuildNumber, ProgramBuildTime()), this), kInstalledLine);
  available_ = Numbered(new QLabel(QStringLiteral("Program Version"), this), kAvailableLine);
  for (QLabel* line : {installed, available_}) {
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
  }
  start_ = NewButton(QStringLiteral("&Start"), this, kStartButton);
  news_ = Numbered(new QPlainTextEdit(this), kNewsEdit);
  news_->setReadOnly(true);
  news_->setTabChangesFocus(true);
  news_->setMinimumHeight(DialogUnits(this, 0, 64).height());
  address_ = Numbered(new QLineEdit(this), kAddressEdit);
  download_ = NewButton(QStringLiteral("&DownLoad"), this, kDownloadButton);
  status_ = Numbered(new QLabel(this), kStatusLine);
  status_->setTextFormat(Qt::PlainText);
  SetControlName(status_, QStringLiteral("Status"));
  bar_ = Numbered(new QProgressBar(this), kProgressBar);
  // One step with value 0 draws an empty bar until a download sets its own range.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  SetControlName(bar_, QStringLiteral("Progress"));
  abort_ = NewButton(QStringLiteral("&Abort"), this, kCancelButton);
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);

  connect(start_, &QPushButton::clicked, this, &UpdateDialog::OnStart);
  connect(download_, &QPushButton::clicked, this, &UpdateDialog::OnDownload);
  connect(abort_, &QPushButton::clicked, this, &UpdateDialog::reject);
  // downloaded_ decides the result, so OK pressed without a finished download counts the same as
  // Abort.
  connect(ok_, &QPushButton::clicked, this, [this] { done(downloaded_ ? 1 : 0); });

  auto* installedGroup = new QGroupBox(QStringLiteral(" Installed Version "), this);
  (new QVBoxLayout(installedGroup))->addWidget(installed);

  auto* startGroup = new QGroupBox(QStringLiteral(" Start "), this);
  auto* startGrid = new QGridLayout(startGroup);
  auto* explanation = new QLabel(
      QStringLiteral("Click Start to download the latest product news from Halvorn's WWW Server and\n"
                     "to check if there is an updated version available for download !"),
      startGroup);
  startGrid->addWidget(explanation, 0, 0);
  startGrid->addWidget(start_, 0, 1, Qt::AlignTop);
  startGrid->addWidget(NewLabelFor(QStringLiteral("&News:"), news_), 1, 0, 1, 2);
  startGrid->addWidget(news_, 2, 0, 1, 2);
  startGrid->setColumnStretch(0, 1);
  startGrid->setRowStretch(2, 1);

  auto* downloadGroup = new QGroupBox(QStringLiteral(" Version available for Download"), this);
  auto* downloadGrid = new QGridLayout(downloadGroup);
  downloadGrid->addWidget(available_, 0, 0, 1, 2);
  downloadGrid->addWidget(NewLabelFor(QStringLiteral("&File Name (Uniform Resource Locator): "), address_), 1, 0, 1, 2);
  downloadGrid->addWidget(address_, 2, 0);
  downloadGrid->addWidget(download_, 2, 1);
  downloadGrid->setColumnStretch(0, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(installedGroup);
  layout->addWidget(startGroup, 1);
  layout->addWidget(downloadGroup);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addLayout(ButtonRow({}, {abort_, ok_}));
  setTabOrder(start_, news_);
  setTabOrder(news_, address_);
  setTabOrder(address_, download_);
  setTabOrder(download_, abort_);
  setTabOrder(abort_, ok_);
  resize(DialogUnits(this, 300, 250));

  // What an earlier "&Start" of this run learnt is shown again.
  if (CurrentUpdateInfo().dwVersion != 0) ShowAvailableVersion();
  Refresh();
  start_->setFocus();
}

// Defined here, where SelectionOwner is a complete type, which the unique_ptr in owner_ needs to
// delete it.
UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::ShowAvailableVersion() {
  const UpdateInfo& info = CurrentUpdateInfo();
  available_->setText(VersionInfoLine(info.dwVersion, static_cast<std::time_t>(info.dwDate)));
  address_->setText(ToQString(info.szInstUrl));
}

// Each step needs the one before it, and the first failure returns false. The file is read into a
// local value and moved into CurrentUpdateInfo at the end, so a failed read leaves the shared
// information as it was.
bool UpdateDialog::FetchInformation() {
  TempFilePath file = GetFileNameTemp(owner_.get(), setup_.temporaryFolder);
  if (file.empty()) return false;
  const std::optional<InternetSession> session = OpenInternetSession(owner_.get(), setup_.agent);
  if (!session) return false;
  if (!GetInternetFile(owner_.get(), {}, *session, InformationAddress(setup_.updateServer), file.path())) return false;
  UpdateInfo info;
  if (!ReadInetFile(owner_.get(), file.path(), info)) return false;
  CurrentUpdateInfo() = std::move(info);
  return true;
}

// busy_ keeps a second start or a download from beginning while this one runs. AbortRequested is
// cleared before the work, so that an old request does not stop it, and again afterwards, so that
// this one does not reach the next transfer.
void UpdateDialog::OnStart() {
  if (busy_ || !setup_.internetAvailable) return;
  AbortRequested = false;
  busy_ = true;
  Refresh();
  {
    WaitCursor wait;
    // The information file is fetched once a run; later starts fetch only the news.
    const bool known = !CurrentUpdateInfo().empty() || FetchInformation();
    if (known) {
      ShowAvailableVersion();
      // Reset before the attempt, so a failed fetch leaves DownLoad disabled even if an earlier
      // one succeeded. The news text already shown is replaced on success alone.
      newsFetched_ = false;
      TempFilePath file = GetFileNameTemp(owner_.get(), setup_.temporaryFolder);
      // Without a temporary file no session is opened, and the empty session then skips the fetch
      // below.
      const std::optional<InternetSession> session =
          file.empty() ? std::nullopt : OpenInternetSession(owner_.get(), setup_.agent);
      std::string news;
      if (session && GetInternetFile(owner_.get(), {}, *session, CurrentUpdateInfo().szNewsUrl, file.path()) &&
          GetNewsFromFile(owner_.get(), file.path(), news)) {
        news_->setPlainText(ToQString(news));
        newsFetched_ = true;
      }
    }
  }
  // Refresh reads busy_, so the flag has to be cleared before the call below.
  busy_ = false;
  AbortRequested = false;
  Refresh();
}

void UpdateDialog::OnDownload() {
  if (busy_ || !setup_.internetAvailable) return;
  AbortRequested = false;
  // The address is taken from the field, so the user's own edits count, not just what
  // ShowAvailableVersion put there.
  const QString address = address_->text().trimmed();
  if (address.isEmpty()) return;
  const std::optional<QString> target =
      AskFileName({.owner = this,
                   .save = true,
                   .caption = QStringLiteral("Save Tessaro for Windows 98 Installation File As ..."),
                   .start = LastPart(address),
                   .nameFilters = FileDialogFilterList(kInstallerFilter),
                   .defaultSuffix = QStringLiteral("exe"),
                   .objectName = QStringLiteral("installerSaveDialog")});
  // A cancelled file dialog returns before busy_ is set, so there is no state to undo.
  if (!target) return;
  busy_ = true;
  Refresh();
  // A local object is enough, because it outlives the GetInternetFile call that is given its
  // address.
  BarOfDialog bar(bar_);
  const std::optional<InternetSession> session = OpenInternetSession(owner_.get(), setup_.agent);
  // A failed or aborted download leaves no file behind (and any file it was to replace unchanged).
  if (session && GetInternetFile(owner_.get(), {.statusLine = true, .progressBar = &bar}, *session,
                                 address.toStdString(), target->toStdString())) {
    // Stays set if a later download in the same dialog fails, so OK still reports 1.
    downloaded_ = true;
  }
  busy_ = false;
  AbortRequested = false;
  Refresh();
  // Comes after Refresh, since OK is disabled while busy_ is set and a disabled button cannot take
  // the focus.
  if (downloaded_) ok_->setFocus();
}

// Closing an idle dialog this way gives 0 even after a finished download; OK is the way to report
// 1. During a transfer the dialog stays open, and the request is left in AbortRequested.
void UpdateDialog::reject() {
  if (!busy_) {
    AbortRequested = false;
    done(0);
    return;
  }
  // A request already made is not asked about again.
  if (AbortRequested) return;
  if (AbortConfirmed(owner_.get(), "Do you want to abort the read operation ?", &ConfirmCancelOutsideWizards()))
    AbortRequested = true;
}

// DownLoad also needs news fetched by the latest start, so an address kept from an earlier dialog
// does not enable it by itself. Abort is not touched here, because it must work in both states: it
// closes the idle dialog and interrupts a busy one.
void UpdateDialog::Refresh() {
  start_->setEnabled(setup_.internetAvailable && !busy_);
  download_->setEnabled(setup_.internetAvailable && newsFetched_ && !busy_);
  address_->setEnabled(!busy_);
  ok_->setEnabled(!busy_);
}

void UpdateDialog::FillContextMenu(QMenu* menu) {
  menu->setTitle(QStringLiteral("Update Menu"));
  AddButtonEntry(menu, QStringLiteral("&Start"), start_);
  AddButtonEntry(menu, QStringLiteral("&Download"), download_);
  AddButtonEntry(menu, QStringLiteral("&Abort"), abort_);
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
}

// Runs modally and passes on the value given to done().
int RunUpdateDialog(QWidget* owner, UpdateDialogSetup setup) {
  UpdateDialog dialog(owner, std::move(setup));
  return dialog.exec();
}

}  // namespace tessaro::ui
