/*
 * Shows the help pages in a single window that is reused from call to call. The public functions
 * turn a topic into a page address, and ShowUrl loads the resources, finds the right owner,
 * creates or replaces the window and shows the page. OpenWindow keeps a QPointer to it, which
 * becomes null when the window is closed or its owner destroyed.
 */
#include "widgets/help_window.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "resources/message_ids.h"
#include "widgets/dialog_support.h"

// The help pages are a resource of the static GUI library, so the program must pull them in.
static void LoadHelpResources() { Q_INIT_RESOURCE(help); }

namespace tessaro::ui {
namespace {

const QString kContentsUrl = QStringLiteral("qrc:/help/contents.html");

// A topic's number from its page address, -1 for the contents.
int TopicOfUrl(const QUrl& url) {
  bool ok = false;
  // "qrc:/help/10.html" has the file name "10.html", whose part before the first dot gives 10.
  // "contents" is no number and gives -1.
  const int topic = url.fileName().section(u'.', 0, 0).toInt(&ok);
  return ok ? topic : -1;
}

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    // Closing destroys the window and with it the page history; the next request builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(kMsgProgramTitle) + QStringLiteral(" Help"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Both start disabled because there is no history yet; the browser's signals below switch
    // them.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { browser_->setSource(QUrl(kContentsUrl)); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {contents, back, forward}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(DialogUnits(this, 300, 260));
  }

  void Show(const QString& url) {
    browser_->setSource(QUrl(url));
    // Centred only when it was not visible, so a window the user has moved stays in place when the
    // next topic is shown.
    if (!isVisible()) {
      show();
      CenterOnOwner(this);
    }
    raise();
    activateWindow();
  }

  int topic() const { return TopicOfUrl(browser_->source()); }

 protected:
  // A plain QWidget, unlike QDialog, does not close on Escape by itself.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  QTextBrowser* browser_;
};

// The reference lets ShowUrl replace the pointer in place.
QPointer<HelpWindow>& OpenWindow() {
  static QPointer<HelpWindow> window;
  return window;
}

void ShowUrl(QWidget* parent, const QString& url) {
  LoadHelpResources();
  // While a modal dialog runs, only its own child windows take input: the help window becomes one.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner && parent) owner = parent->window();
  QPointer<HelpWindow>& window = OpenWindow();
  // A window under another owner is replaced, not moved over. It is deleted at once, which clears
  // the QPointer, so the next line sees null and creates the new window.
  if (window && window->parentWidget() != owner) delete window.data();
  if (!window) window = new HelpWindow(owner);
  window->Show(url);
}

}  // namespace

QString HelpTopicUrl(int topic) { return QStringLiteral("qrc:/help/%1.html").arg(topic); }

bool HasHelpTopic(int topic) {
  // May run before any help window was opened, so the pages are registered here before the lookup.
  LoadHelpResources();
  return QFile::exists(QStringLiteral(":/help/%1.html").arg(topic));
}

void ShowHelpTopic(QWidget* parent, int topic) {
  ShowUrl(parent, HasHelpTopic(topic) ? HelpTopicUrl(topic) : kContentsUrl);
}

void ShowHelpContents(QWidget* parent) { ShowUrl(parent, kContentsUrl); }

int ShownHelpTopic() {
  const QPointer<HelpWindow>& window = OpenWindow();
  // The visibility test comes first, so a hidden window also counts as none and gives 0.
  return window && window->isVisible() ? window->topic() : 0;
}

}  // namespace tessaro::ui
