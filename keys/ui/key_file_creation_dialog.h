#pragma once
// "Key File Creation": runs CreateKeyFile for the Key File settings page and shows its progress: the
// key file, "Keys created:" with the running count "of" the total, a progress bar and "&Abort". The
// work starts 50 ms after the dialog shows and runs on a thread of its own, so the window stays live;
// "&Abort" asks it to stop. On success the dialog closes by itself; after a failure or an abort the
// button reads "OK".

#include <cstdint>
#include <memory>
#include <string>

#include "platform/secure_wipe.h"
#include "widgets/tessaro_dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaro::ui {

class GuiOwner;
class WorkerRun;

struct KeyFileCreationRequest {
  std::string keyFilePath;
  std::string dataFilePath;  // empty: the program's own file
  SecretBuffer keyText;      // UTF-8; the first 8 characters count
  SecretBuffer ivText;
  uint32_t count = 0;  // 1 to 100,000,000 (checked by the page)
};

class KeyFileCreationDialog : public TessaroDialog {
  Q_OBJECT
 public:
  KeyFileCreationDialog(QWidget* owner, KeyFileCreationRequest request);
  ~KeyFileCreationDialog() override;

  bool running() const;

  // Escape and the window's close button: "&Abort" while the work runs, else close.
  void reject() override { AbortOrClose(); }

 protected:
  void FillContextMenu(QMenu* menu) override;
  void showEvent(QShowEvent* event) override;

 private:
  class Progress;
  void Start();
  void OnEnded(int exitCode);
  void AbortOrClose();

  KeyFileCreationRequest request_;
  std::unique_ptr<GuiOwner> guiOwner_;
  std::unique_ptr<Progress> progress_;
  std::unique_ptr<WorkerRun> run_;  // after what the work uses: it ends the work first
  QLabel* created_;
  QProgressBar* bar_;
  QPushButton* button_;
  bool started_ = false;
};

// 1 when the key file was created; 0 after a failure or an abort.
int RunKeyFileCreationDialog(QWidget* owner, KeyFileCreationRequest request);

}  // namespace tessaro::ui
