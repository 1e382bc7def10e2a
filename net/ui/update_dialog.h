#pragma once
// "Updates from Internet" (dialog 387): fetches the update server's information file and its news,
// shows the version available for download and saves its installation program where the user
// chooses. Every transfer runs on the user-interface thread with the window's events dispatched
// between its blocks, so "&Abort" stays live; the downloaded program is never started.

#include <memory>
#include <string>

#include "net/update_info.h"
#include "widgets/tessaro_dialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace tessaro::ui {

class SelectionOwner;

// Where the information file lies below the update server's address.
inline constexpr const char* kUpdateInfoPath = "/products/ksv98/download/files_u.txt";

struct UpdateDialogSetup {
  bool internetAvailable = true;
  std::string updateServer;     // "Update Server" (General): scheme, host and port
  std::string agent;            // the program's name and version line
  std::string temporaryFolder;  // for the downloaded information and news files (empty: the system's)
};

// The information file's contents, kept from the first successful "&Start" until the program ends.
UpdateInfo& CurrentUpdateInfo();

class UpdateDialog : public TessaroDialog {
  Q_OBJECT
 public:
  UpdateDialog(QWidget* owner, UpdateDialogSetup setup);
  ~UpdateDialog() override;

  // A transfer is running.
  bool busy() const { return busy_; }
  // Esc and "&Abort": abort the running transfer (after Confirm Cancel), else close with result 0.
  void reject() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void OnStart();
  void OnDownload();
  // Fetches the information file into CurrentUpdateInfo(); false when that failed.
  bool FetchInformation();
  void ShowAvailableVersion();
  void Refresh();

  UpdateDialogSetup setup_;
  std::unique_ptr<SelectionOwner> owner_;
  QLabel* available_;
  QPushButton* start_;
  QPlainTextEdit* news_;
  QLineEdit* address_;
  QPushButton* download_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* abort_;
  QPushButton* ok_;
  bool busy_ = false;
  bool newsFetched_ = false;
  bool downloaded_ = false;
};

// Shows the dialog modally; non-zero when an installation program was downloaded.
int RunUpdateDialog(QWidget* owner, UpdateDialogSetup setup);

}  // namespace tessaro::ui
