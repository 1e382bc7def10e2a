/*
 * Runs a tabbed dialog whose pages are built on demand by each tab's create function. ShowTab
 * carries the life of a page: it commits and deletes the old one, then makes the next inside that
 * tab's holder. The buttons and menu entries act on the page shown and have to cope with there
 * being none. Login state comes from the caller's hooks and governs Save and the Login entry.
 */
#include "settings/ui/settings_dialog.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kTabControl = 2010;

}  // namespace

// The base class is initialized first, so the first tab's help topic is read before the list is
// moved into tabList_.
SettingsDialog::SettingsDialog(QWidget* owner, const QString& caption, std::vector<SettingsTab> tabs,
                               SettingsDialogHooks hooks)
    : TessaroDialog(owner, tabs.empty() ? 0 : tabs.front().helpTopic), tabList_(std::move(tabs)),
      hooks_(std::move(hooks)) {
  setWindowTitle(caption);
  tabs_ = Numbered(new QTabWidget(this), kTabControl);
  SetControlName(tabs_, caption);
  tabs_->tabBar()->installEventFilter(this);
  for (const SettingsTab& tab : tabList_) {
    auto* holder = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holders, tabs and tabList_ share one index, on which ShowTab relies.
    holders_.push_back(holder);
    tabs_->addTab(holder, tab.text);
  }

  defaults_ = NewButton(QStringLiteral("&Defaults"), this, kDefaultsButton);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  save_ = NewButton(QStringLiteral("&Save"), this, kSaveButton);
  apply_ = NewButton(QStringLiteral("Appl&y"), this, kOkButton);
  // A focused auto-default button would take over Enter; without it, Enter stays with Apply.
  for (QPushButton* button : {defaults_, cancel_, save_}) button->setAutoDefault(false);
  apply_->setDefault(true);
  connect(defaults_, &QPushButton::clicked, this, [this] {
    if (page_) page_->Defaults();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &SettingsDialog::Save);
  connect(apply_, &QPushButton::clicked, this, &SettingsDialog::Apply);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(ButtonRow({defaults_}, {cancel_, save_, apply_}));
  // The page is left (committed) before the next one is made: one page exists at a time.
  connect(tabs_, &QTabWidget::currentChanged, this, &SettingsDialog::ShowTab);
  // Called by hand because the tabs were added before the signal was connected. With no tabs the
  // index is -1 and no page is made.
  ShowTab(tabs_->currentIndex());
  RefreshLoginState();
}

// A hook that is not set counts as logged out.
bool SettingsDialog::LoggedIn() const { return hooks_.isLoggedIn && hooks_.isLoggedIn(); }

void SettingsDialog::RefreshLoginState() { save_->setEnabled(LoggedIn()); }

void SettingsDialog::ShowTab(int tab) {
  if (page_) {
    page_->Commit();
    delete page_;
    page_ = nullptr;
  }
  // Tested after the old page was committed and deleted, so an index of -1 still saves its input.
  if (tab < 0 || tab >= static_cast<int>(tabList_.size())) return;
  const SettingsTab& entry = tabList_[static_cast<size_t>(tab)];
  SetHelpTopic(entry.helpTopic);
  QWidget* holder = holders_[static_cast<size_t>(tab)];
  // Without a create function, or when it returns null, the tab stays empty.
  page_ = entry.create ? entry.create(holder) : nullptr;
  if (!page_) return;
  holder->layout()->addWidget(page_);
  page_->show();
}

void SettingsDialog::Apply() {
  if (!page_) {
    accept();
    return;
  }
  // The page's Apply stands first so that it runs in either case; the hook merely overrides a
  // false result.
  if (page_->Apply() || hooks_.applyAlwaysCloses) accept();
}

void SettingsDialog::Save() {
  // The button is disabled while logged out; the menu entry and Alt+S are checked here as well.
  if (!page_ || !LoggedIn()) return;
  page_->Save();
}

void SettingsDialog::LogIn() {
  if (LoggedIn() || !hooks_.logIn) return;
  // A login whose settings could not be loaded leaves the page and the buttons as they are.
  if (!hooks_.logIn()) return;
  if (page_) page_->Reload();
  RefreshLoginState();
}

void SettingsDialog::FillContextMenu(QMenu* menu) {
  if (page_) {
    page_->FillContextMenu(menu);
    if (!menu->isEmpty()) menu->addSeparator();
  }
  auto* group = new QActionGroup(menu);
  for (int tab = 0; tab < tabs_->count(); ++tab) {
    QAction* entry = menu->addAction(tabs_->tabText(tab), this, [this, tab] { tabs_->setCurrentIndex(tab); });
    entry->setCheckable(true);
    entry->setChecked(tab == tabs_->currentIndex());
    group->addAction(entry);
  }
  menu->addSeparator();
  for (QPushButton* button : {defaults_, cancel_, save_, apply_}) AddButtonEntry(menu, button->text(), button);
  menu->addSeparator();
  QAction* login = menu->addAction(QStringLiteral("Login"), this, &SettingsDialog::LogIn);
  login->setObjectName(CommandName(kLoginCommand));
  login->setEnabled(!LoggedIn() && hooks_.logIn);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys on the tab bar go round: past the last tab to the first and back.
  if (watched == tabs_->tabBar() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int count = tabs_->count();
    int step = 0;
    if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
    if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
    if (step != 0 && count > 0) {
      // Adding count keeps the left operand from going negative. With 4 tabs, a step left from 0
      // gives (0 - 1 + 4) % 4 = 3, and a step right from 3 gives (3 + 1 + 4) % 4 = 0.
      tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
      return true;
    }
  }
  return TessaroDialog::eventFilter(watched, event);
}

}  // namespace tessaro::ui
