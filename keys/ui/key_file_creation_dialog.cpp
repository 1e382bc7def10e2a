/*
 * Runs the creation of a key file on a worker and shows how far it has come. Showing the dialog
 * sets a short timer, the timer starts the work, and the work reports through Progress, which
 * passes label and bar updates to the interface thread. The end of the run arrives in OnEnded,
 * which closes the dialog on success and otherwise leaves it open with an OK button. The button
 * and Escape share AbortOrClose, which aborts or closes depending on whether the work is running.
 */
#include "keys/ui/key_file_creation_dialog.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "keys/key_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/worker_run.h"

namespace tessaro::ui {
namespace {

constexpr int kKeyFileHelpTopic = 100;
constexpr int kStartDelay = 50;    // ms after the dialog shows
constexpr int kPollInterval = 50;  // ms

}  // namespace

// Carries the worker's progress to the dialog's controls on the user-interface thread.
class KeyFileCreationDialog::Progress : public KeyFileProgress {
 public:
  Progress(QLabel* created, QProgressBar* bar) : created_(created), bar_(bar) {}
  void SetRange(uint32_t upper, uint32_t /*step*/) override {
    // Called from the worker's thread, this queues the lambda to the thread the bar lives in, so
    // the widget is touched only there. The range is captured by value because the call returns
    // before the lambda runs.
    QMetaObject::invokeMethod(bar_, [bar = bar_, upper] {
      if (bar) bar->setRange(0, static_cast<int>(upper));
    });
  }
  void Update(uint32_t written, uint32_t position) override {
    // Count and bar position travel in one lambda, so the two change together. The copied
    // QPointers read as null if a widget is gone by the time it runs.
    QMetaObject::invokeMethod(created_, [created = created_, bar = bar_, written, position] {
      if (created) created->setText(QString::number(written));
      if (bar) bar->setValue(static_cast<int>(position));
    });
  }

 private:
  QPointer<QLabel> created_;
  QPointer<QProgressBar> bar_;
};

KeyFileCreationDialog::KeyFileCreationDialog(QWidget* owner, KeyFileCreationRequest request)
    : TessaroDialog(owner, kKeyFileHelpTopic),
      request_(std::move(request)),
      guiOwner_(std::make_unique<GuiOwner>(this)),
      run_(std::make_unique<WorkerRun>(kPollInterval)) {
  setObjectName(QStringLiteral("keyFileCreationDialog"));
  setWindowTitle(QStringLiteral("Key File Creation"));
  if (request_.dataFilePath.empty()) request_.dataFilePath = QCoreApplication::applicationFilePath().toStdString();

  auto* path = new QLabel(QString::fromStdString(ShortenPathForDisplay(request_.keyFilePath)), this);
  path->setObjectName(QStringLiteral("keyFilePath"));
  path->setTextFormat(Qt::PlainText);
  path->setToolTip(QString::fromStdString(request_.keyFilePath));
  created_ = new QLabel(QStringLiteral("0"), this);
  created_->setObjectName(QStringLiteral("keysCreated"));
  auto* total = new QLabel(QString::number(request_.count), this);
  total->setObjectName(QStringLiteral("keysTotal"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(DialogUnits(this, 200, 0).width());
  button_ = new QPushButton(QStringLiteral("&Abort"), this);
  button_->setObjectName(ControlName(2998));
  button_->setDefault(true);
  button_->setMinimumWidth(DialogUnits(this, 50, 0).width());
  connect(button_, &QPushButton::clicked, this, &KeyFileCreationDialog::AbortOrClose);

  auto* counts = new QHBoxLayout;
  counts->addWidget(new QLabel(QStringLiteral("Keys created:"), this));
  counts->addWidget(created_);
  counts->addWidget(new QLabel(QStringLiteral("of"), this));
  counts->addWidget(total);
  counts->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(button_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(path);
  layout->addLayout(counts);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  progress_ = std::make_unique<Progress>(created_, bar_);
  // The last progress the work queued comes first.
  run_->DeliverBeforeEnd(created_);
  // Range updates are queued to the bar and count updates to the label, so both receivers have to
  // be named.
  run_->DeliverBeforeEnd(bar_);
  connect(run_.get(), &WorkerRun::ended, this, &KeyFileCreationDialog::OnEnded);
}

KeyFileCreationDialog::~KeyFileCreationDialog() {
  // Closed only once the work has ended; destroyed earlier, it stops the work while the whole dialog
  // is still there to answer the work's calls.
  run_.reset();
}

// While the destructor resets run_, the pointer is already null, hence the check before the call.
bool KeyFileCreationDialog::running() const { return run_ && run_->running(); }

void KeyFileCreationDialog::showEvent(QShowEvent* event) {
  TessaroDialog::showEvent(event);
  // A window can get several show events, for instance when it is restored after being minimised;
  // the work is scheduled on the first one only.
  if (started_) return;
  started_ = true;
  // With the dialog as context, the timer's call is dropped if the dialog is destroyed first.
  QTimer::singleShot(kStartDelay, this, &KeyFileCreationDialog::Start);
}

void KeyFileCreationDialog::Start() {
  if (!isVisible()) return;  // closed before the work began
  const bool created = run_->Create([this] {
    return CreateKeyFile(guiOwner_.get(), progress_.get(), request_.keyFilePath, request_.dataFilePath,
                         request_.keyText.view(), request_.ivText.view(), request_.count);
  });
  // No work was set up, so OnEnded has nothing to report; the button is turned to OK here and the
  // user closes the dialog with it.
  if (!created) {
    button_->setText(QStringLiteral("OK"));
    return;
  }
  run_->Start();
}

void KeyFileCreationDialog::OnEnded(int exitCode) {
  if (exitCode == 1) {
    accept();
    return;
  }
  // Put back to false so that an abort request does not carry over past this run.
  AbortRequested = false;
  button_->setText(QStringLiteral("OK"));
}

void KeyFileCreationDialog::AbortOrClose() {
  if (running()) {
    // Only asks the work to stop. The dialog stays open until OnEnded relabels the button, and the
    // next press closes it.
    run_->Abort();
    return;
  }
  // done(0) and not reject(), which is overridden to call this method and would recurse without
  // end. started_ is already set during the 50 ms before Start, so the dialog can be closed then
  // too; Start does nothing once it is hidden.
  if (started_) done(0);
}

void KeyFileCreationDialog::FillContextMenu(QMenu* menu) {
  // The text is read when the menu is filled, so the entry says Abort or OK as the button does.
  menu->addAction(button_->text(), button_, &QPushButton::click);
}

int RunKeyFileCreationDialog(QWidget* owner, KeyFileCreationRequest request) {
  KeyFileCreationDialog dialog(owner, std::move(request));
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace tessaro::ui
