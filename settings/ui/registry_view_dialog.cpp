/*
 * Builds a three-tab dialog that shows the stored settings as a tree and hands export and import
 * to a separate program run through QProcess. Each tab change deletes the page shown and makes a
 * new one, so the two paths and the keys-only switch live in a function-local static instead of in
 * the widgets. The tree page walks a fixed table of sections and typed values and reads them
 * through the store's query functions. The export and import pages pass an argument list and a
 * callback to the dialog's RunEditor, and the callback shows the outcome once the process has
 * ended. Closing the dialog first waits, for a limited time, for a process still at work.
 */
#include "settings/ui/registry_view_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "selection/filter_registry.h"
#include "settings/registry_db.h"
#include "settings/registry_store.h"
#include "settings/stored_keys.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {
namespace {

// The numbers go to the widgets through Numbered and NewButton, and to the menu entries through
// CommandName. The export and import pages share kPathField and kRunButton; the two do not clash
// because ShowTab deletes one page before it makes another.
enum Control : int {
  kTree = 2060,
  kPathField = 2532,
  kKeysOnlyBox = 2671,
  kRunButton = 2977,  // "Export" or "Import"
  kViewCommand = 2994,
  kExportCommand = 2956,
  kImportCommand = 2955,
};

// Topics for SetHelpTopic. The View tab has none: ShowTab passes 0 for it and disables the help
// button.
constexpr int kExportHelp = 131;
constexpr int kImportHelp = 132;
constexpr std::string_view kEditorCaption = "tessaro-regedit";

// The export path, the "Keys Only" switch and the import path keep their values while the program runs.
struct RegistryViewState {
  // Updated on every change of the field's text, so a path typed by hand is kept as well as one
  // chosen with Browse.
  QString exportPath;
  bool keysOnly = true;
  // Updated from Browse, the one way to fill the read-only import field.
  QString importPath;
};
// Made at the first call and shared by every dialog opened in this process, so a page built later
// finds what an earlier one left.
RegistryViewState& State() {
  static RegistryViewState state;
  return state;
}

// How a value is read and shown: a string "%s = %s", a number "%s = %ld", a system time as its eight
// 16-bit fields.
enum class Kind { String, Number, Time };
// The name serves twice, as the value name asked of the store and as the label in the tree. Its
// spacing therefore counts: "DES  ECB" has two blanks.
struct ValueDef {
  const char* name;
  Kind kind;
};
// The name is both the node's text and the key looked up under kRootSettings.
struct SectionDef {
  const char* name;
  std::vector<ValueDef> values;
};

constexpr Kind S = Kind::String;
constexpr Kind N = Kind::Number;
constexpr Kind T = Kind::Time;

// The sections in the tree's order, each with its values in the order shown; values this program adds
// to a section follow the others.
const std::vector<SectionDef>& Sections() {
  // Built once and returned by reference. Similar values are spelled differently from section to
  // section ("Show Key" and "ShowKey", "Recurse Folder" and "Recurse SubFolder"); each spelling is
  // passed to the store as it stands, so evening them out here would ask for other values.
  static const std::vector<SectionDef> sections = {
      {"General",
       {{"LogFile", S}, {"KeyFile", S}, {"Limit LogFile Size", N}, {"Maximal LogFile Size", N},
        {"Sendmail Program", S}, {"Update Server", S}}},
      {"Encryption",
       {{"Output Mode", N},      {"Logging Level", N},      {"Encryption Type", N},
        {"Encryption Mode", N},  {"Encryption Order", N},   {"Compression Type", N},
        {"Thread Level", N},     {"Wipe On Success", N},    {"Wipe Passes", N},
        {"Write Zeros at last Pass", N}, {"Confirm Password", N}, {"Mode Replace", N},
        {"Mode Overwrite", N},   {"Sort ListView", N},      {"Apply Filter", N},
        {"Recurse Folder", N},   {"Show Key", N},           {"Confirm Cancel", N},
        {"Confirm Wipe", N},     {"Wipe Subfolder", N},     {"Attributes Wipe", N},
        {"Load List", N},        {"Save last Add Folder", N}, {"Convert to SFX", N},
        {"Extension Name", S},   {"Archive Name", S},       {"Add Folder", S},
        {"Temporary Folder", S}, {"ListFile", S}}},
      {"Decryption",
       {{"Create Folder", N},    {"Restore FileTime", N},   {"Mode OverWrite", N},
        {"Logging Level", N},    {"Thread Level", N},       {"Wipe On Success", N},
        {"Wipe Passes", N},      {"Write Zeros at last Pass", N}, {"Confirm Password", N},
        {"Restore Attributes", N}, {"Sort ListView", N},    {"Apply Filter", N},
        {"Recurse Folder", N},   {"ShowKey", N},            {"Confirm Cancel", N},
        {"Confirm Wipe", N},     {"Wipe Subfolder", N},     {"Attributes Wipe", N},
        {"Load List", N},        {"Save last Add Folder", N}, {"Save last Output Folder", N},
        {"Output Folder", S},    {"ListFile", S},           {"Add Folder", S},
        {"Temporary Folder", S}}},
      {"Wipe",
       {{"Logging Level", N}, {"Thread Level", N}, {"Wipe Passes", N}, {"Write Zeros at last Pass", N},
        {"Confirm Wipe", N}, {"Wipe SubFolder", N}, {"Attributes Wipe", N}, {"Sort ListView", N},
        {"Apply Filter", N}, {"Confirm Cancel", N}, {"Recurse SubFolder", N}, {"Load List", N},
        {"Save last Add Folder", N}, {"ListFile", S}, {"Add Folder", S}}},
      {"Filter Attribute", {{"All", N}, {"Attribute", N}, {"Exact", N}}},
      {"Filter Size", {{"All", N}, {"Type", N}, {"Min", N}, {"Max", N}, {"At Least", N}, {"At Most", N}}},
      {"Filter Date", {{"All", N}, {"Type", N}, {"From", T}, {"To", T}, {"Month", N}, {"Day", N}}},
      {"Filter Name", {{"All", N}, {"Case Sensitive", N}, {"Apply On SubFolder", N}, {"Name", S}}},
      // The stored keys show as stored: enciphered under the login password.
      {"Passwords",
       {{"Login Key", S},      {"Needs min Len", N},    {"Min Key Len", N},     {"Needs special Chars", N},
        {"Min special Chars", N}, {"DES  ECB", S},      {"DES  CBC", S},        {"DES  IV", S},
        {"DES3 ECB EDE", S},   {"DES3 CBC EDE", S},     {"DES3 ECB EEE", S},    {"DES3 CBC EEE", S},
        {"BF   ECB", S},       {"BF   CBC", S},         {"BF   IV", S},         {"Login Salt", S},
        {"Login Passes", N},   {"Login Memory KiB", N}}},
      {"UnInstall", {{"Installed", N}}},
  };
  return sections;
}

// One value's leaf text, or nothing after the store has reported why it cannot be read.
std::optional<QString> ValueText(UiSink* owner, RegKey& key, const ValueDef& value) {
  const QString name = QString::fromLatin1(value.name);
  switch (value.kind) {
    case Kind::String: {
      std::string text;
      if (!QueryRegText(owner, key, kRootSettings, value.name, kPathBufferSize, &text)) return std::nullopt;
      // The two-argument arg() fills both places in one pass. With chained calls, a stored text
      // could not contain "%1" or "%2" without the risk of being taken for a place marker.
      return QStringLiteral("%1 = %2").arg(name, ToQString(text));
    }
    case Kind::Number: {
      uint32_t number = 0;
      if (!QueryRegNumber(owner, key, kRootSettings, value.name, &number)) return std::nullopt;
      // The cast gives the signed reading that "%ld" implies: a stored 4294967295 shows as -1,
      // while 5 stays 5.
      return QStringLiteral("%1 = %2").arg(name).arg(static_cast<int32_t>(number));
    }
    case Kind::Time: {
      std::vector<uint8_t> bytes(kDateRecordSize);
      uint32_t size = 0;
      SystemTime time;
      if (!QueryRegValue(owner, key, kRootSettings, value.name, bytes.data(), RegType::Binary, kDateRecordSize, &size))
        return std::nullopt;
      // Cuts the buffer to the length the query reported, so that the conversion judges the record
      // by its stored size and not by the buffer's.
      bytes.resize(size);
      if (!SystemTimeFromBytes(bytes, &time)) return std::nullopt;
      // The day of the week stands before the day of the month, with Sunday as 0. Friday 15 March
      // 2024, 10:30, shows as "2024 3 5 15 10 30 0 0".
      const std::array<uint16_t, 8> fields = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                              time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
      QStringList parts;
      for (uint16_t f : fields) parts << QString::number(f);
      return QStringLiteral("%1 = %2").arg(name, parts.join(QLatin1Char(' ')));
    }
  }
  // All three kinds return inside the switch; this line serves a value outside the enumeration.
  return std::nullopt;
}

// Whether a section's key exists; a missing one is no failure here and shows as an empty node.
bool SectionExists(std::string_view section) {
  // A store that cannot be opened also gives false, since && stops before the lookup; the section
  // then shows as an empty node.
  RegistryDb db;
  return db.Open() && db.FindKey(*RegFullKeyPath(kRootSettings, section)).has_value();
}

// The common part of the three pages: what they add to the dialog's right-click menu.
class RegistryPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Does nothing unless overridden: the tree page adds no entries, while the export and import
  // pages add theirs.
  virtual void FillContextMenu(QMenu* /*menu*/) {}
};

// " &View ": the tree of the settings key, rebuilt whenever the page is made.
class TreePage : public RegistryPage {
 public:
  // Fill comes last: it needs tree_ in place, and the icon handlers are connected before it
  // expands any node.
  explicit TreePage(QWidget* parent) : RegistryPage(parent) {
    setObjectName(DialogName(311));
    auto* group = new QGroupBox(QStringLiteral("View"), this);
    tree_ = Numbered(new QTreeWidget(group), kTree);
    tree_->setHeaderHidden(true);
    // Long values scroll sideways rather than being cut short.
    tree_->setTextElideMode(Qt::ElideNone);
    // A stretched last section would tie the single column to the width of the view. Sized to its
    // contents, the column can grow past that width, which is what brings up the scroll bar.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SetControlName(tree_, QStringLiteral("Registry entries"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(tree_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { item->setIcon(0, open_); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { item->setIcon(0, closed_); });
    Fill();
  }

 private:
  // A null parent makes a top-level item. The item belongs to its parent or to the tree, so
  // nothing here deletes it. It starts with the closed icon; expanding and collapsing swap it.
  QTreeWidgetItem* AddKey(QTreeWidgetItem* parent, const QString& text) {
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree_, {text});
    item->setIcon(0, closed_);
    return item;
  }

  void Fill() {
    // The store's query functions report a failed read through this sink, on behalf of the page.
    GuiOwner owner(this);
    QTreeWidgetItem* node = nullptr;
    // Each part becomes the child of the one before, so five parts make one chain at depths 0 to
    // 4. Afterwards node is the version's item, under which the sections are placed side by side.
    for (std::string_view part : {kCurrentUserHive, std::string_view("Software"), kCompanyName, kProductName,
                                  kVersionName}) {
      node = AddKey(node, ToQString(part));
    }
    for (const SectionDef& section : Sections()) {
      QTreeWidgetItem* sectionNode = AddKey(node, QString::fromLatin1(section.name));
      RegKey key;
      // The node is already in the tree, so skipping here leaves it visible and empty. Testing for
      // existence first keeps OpenRegKey from being tried on a missing section.
      if (!SectionExists(section.name) ||
          !OpenRegKey(&owner, &key, kRootSettings, section.name, RegAccess::Read)) {
        continue;
      }
      for (const ValueDef& value : section.values) {
        // A value that cannot be read gets no leaf, and the loop goes on with the next one.
        if (auto text = ValueText(&owner, key, value)) {
          auto* leaf = new QTreeWidgetItem(sectionNode, {*text});
          leaf->setIcon(0, value_);
        }
      }
    }
    // Depths 0 to 4 are the chain from the hive to the version. Expanding them makes the sections
    // at depth 5 visible but leaves these closed, with their values hidden until the user opens
    // one.
    tree_->expandToDepth(4);
  }

  QTreeWidget* tree_;
  // These initializers run before the constructor's body, so the icons are ready when Fill uses
  // them there.
  QIcon closed_ = style()->standardIcon(QStyle::SP_DirClosedIcon);
  QIcon open_ = style()->standardIcon(QStyle::SP_DirOpenIcon);
  QIcon value_ = style()->standardIcon(QStyle::SP_FileIcon);
};

QStringList RegistryFileFilters() {
  return {QStringLiteral("Registry File (*.reg)"), QStringLiteral("All Files (*)")};
}

// What the editor reported: its own text when it wrote one, else its exit status.
QString EditorReport(int status, const QString& text) {
  // The text wins whatever the status, and blanks alone count as no text. With status 3 and a lone
  // line break the result is "tessaro-regedit ended with status 3."
  if (!text.trimmed().isEmpty()) return text.trimmed();
  if (status < 0) return QStringLiteral("tessaro-regedit could not be started.");
  return QStringLiteral("tessaro-regedit ended with status %1.").arg(status);
}

// The path field with its "Browse" in the file group of the export and import pages.
struct FileRow {
  // Both widgets belong to the inner group box; the struct holds plain pointers and may be copied
  // freely while the page lives.
  QLineEdit* edit;
  QPushButton* browse;
};
// Installs the page's own layout, so it is to be called once for a page. Through contents the
// caller gets the outer group's layout, to which it appends its own rows below the file group.
FileRow AddFileRow(QWidget* page, const QString& outer, const QString& inner, QVBoxLayout** contents) {
  auto* group = new QGroupBox(outer, page);
  auto* fileGroup = new QGroupBox(inner, group);
  FileRow row{Numbered(new QLineEdit(fileGroup), kPathField), NewButton(QStringLiteral("Bro&wse"), fileGroup, kBrowseButton)};
  auto* line = new QHBoxLayout(fileGroup);
  line->addWidget(NewLabelFor(QStringLiteral("&File:"), row.edit));
  line->addWidget(row.edit, 1);
  line->addWidget(row.browse);
  *contents = new QVBoxLayout(group);
  (*contents)->addWidget(fileGroup);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(group);
  return row;
}

// " &Export ": the file to write, "Keys Only", and "Export".
class ExportPage : public RegistryPage {
 public:
  ExportPage(QWidget* parent, RegistryViewDialog* dialog) : RegistryPage(parent), dialog_(dialog) {
    setObjectName(DialogName(312));
    QVBoxLayout* contents = nullptr;
    file_ = AddFileRow(this, QStringLiteral("Export"), QStringLiteral("Specify File for Export"), &contents);
    keysOnly_ = Numbered(new QCheckBox(QStringLiteral("&Keys Only"), this), kKeysOnlyBox);
    run_ = NewButton(QStringLiteral("Ex&port"), this, kRunButton);
    auto* row = new QHBoxLayout;
    row->addWidget(keysOnly_);
    row->addStretch(1);
    row->addWidget(run_);
    // Adding the row to the group's layout also moves the check box and the button, made as
    // children of the page, into the group box.
    contents->addLayout(row);
    contents->addStretch(1);
    // The kept values go in before the signals are connected, so restoring them does not trigger
    // the handlers that write them back.
    file_.edit->setText(State().exportPath);
    keysOnly_->setChecked(State().keysOnly);
    connect(file_.edit, &QLineEdit::textChanged, this, [](const QString& text) { State().exportPath = text; });
    connect(keysOnly_, &QCheckBox::toggled, this, [](bool on) { State().keysOnly = on; });
    connect(file_.browse, &QPushButton::clicked, this, &ExportPage::Browse);
    connect(run_, &QPushButton::clicked, this, &ExportPage::Export);
  }

  void FillContextMenu(QMenu* menu) override {
    AddButtonEntry(menu, QStringLiteral("Browse"), file_.browse);
    AddCheckEntry(menu, QStringLiteral("Export Keys Only"), keysOnly_)->setObjectName(CommandName(kKeysOnlyBox));
    AddButtonEntry(menu, QStringLiteral("Export"), run_);
  }

 private:
  void Browse() {
    FileDialogRequest request;
    request.owner = this;
    request.save = true;
    // Choosing an existing file raises no question in the file dialog.
    request.confirmOverwrite = false;
    request.caption = QStringLiteral("Specify the file you want to export into the registry");
    request.start = file_.edit->text();
    request.nameFilters = RegistryFileFilters();
    request.defaultSuffix = QStringLiteral("reg");
    request.objectName = QStringLiteral("exportFileDialog");
    // Setting the text fires textChanged, whose handler stores the path in State(). A cancelled
    // dialog leaves both the field and the kept path alone.
    if (auto chosen = AskFileName(request)) file_.edit->setText(*chosen);
  }

  void Export() {
    const QString path = file_.edit->text();
    if (path.isEmpty()) {
      ShowMessageBox({.owner = this, .caption = QStringLiteral("Info"), .text = QStringLiteral("Please enter an output filename !")});
      file_.edit->setFocus();
      return;
    }
    // Only the stored keys and the password policy, or everything under the maker's key.
    std::string key = std::string(kCurrentUserHive) + "\\Software\\" + std::string(kCompanyName);
    // The switch decides how deep the key reaches. Ticked, it gains three more parts: product,
    // version and the passwords section; unticked, it stops at the company.
    if (keysOnly_->isChecked()) {
      key += "\\" + std::string(kProductName) + "\\" + std::string(kVersionName) + "\\" + std::string(kPasswordsSection);
    }
    // The callback holds the window and not the page, because a tab change during the run deletes
    // the page. QPointer turns null if the window goes too, so the pointer cannot dangle.
    QPointer<QWidget> owner = window();
    // The order is the switch, the file, then the key. A relative path is resolved here, against
    // this program's working directory, before it is handed over.
    dialog_->RunEditor({QStringLiteral("/E"), QFileInfo(path).absoluteFilePath(), ToQString(key)},
                       [owner](int status, const QString&, const QString& err) {
                         if (status == 0) {
                           ShowMessageBox({.owner = owner, .caption = QStringLiteral("Info"),
                                           .text = QStringLiteral("Registry information exported")});
                         } else {
                           ShowMessageBox({.owner = owner, .icon = QMessageBox::Critical,
                                           .caption = ToQString(kEditorCaption), .text = EditorReport(status, err)});
                         }
                       });
  }

  // Not owned: the dialog is an ancestor of the page and outlives it.
  RegistryViewDialog* dialog_;
  FileRow file_;
  QCheckBox* keysOnly_;
  QPushButton* run_;
};

// " &Import ": the file to merge into the store (chosen with Browse) and "Import".
class ImportPage : public RegistryPage {
 public:
  ImportPage(QWidget* parent, RegistryViewDialog* dialog) : RegistryPage(parent), dialog_(dialog) {
    setObjectName(DialogName(313));
    QVBoxLayout* contents = nullptr;
    file_ = AddFileRow(this, QStringLiteral("Import"), QStringLiteral("Specify File to Import"), &contents);
    // The path can come from Browse alone, so no textChanged handler is connected and Browse
    // stores the choice itself.
    file_.edit->setReadOnly(true);
    run_ = NewButton(QStringLiteral("Im&port"), this, kRunButton);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(run_);
    contents->addLayout(row);
    contents->addStretch(1);
    file_.edit->setText(State().importPath);
    connect(file_.browse, &QPushButton::clicked, this, &ImportPage::Browse);
    connect(run_, &QPushButton::clicked, this, &ImportPage::Import);
  }

  void FillContextMenu(QMenu* menu) override {
    AddButtonEntry(menu, QStringLiteral("Browse"), file_.browse);
    AddButtonEntry(menu, QStringLiteral("Import"), run_);
  }

 private:
  void Browse() {
    FileDialogRequest request;
    request.owner = this;
    request.caption = QStringLiteral("Specify the file you want to import into the registry");
    request.start = file_.edit->text();
    request.nameFilters = RegistryFileFilters();
    request.defaultSuffix = QStringLiteral("reg");
    request.objectName = QStringLiteral("importFileDialog");
    if (auto chosen = AskFileName(request)) {
      file_.edit->setText(*chosen);
      // Stored by hand, as the field has no handler that would do it.
      State().importPath = *chosen;
    }
  }

  void Import() {
    const QString path = file_.edit->text();
    if (path.isEmpty()) {
      ShowMessageBox({.owner = this, .caption = QStringLiteral("Info"), .text = QStringLiteral("Please enter an input filename !")});
      file_.edit->setFocus();
      return;
    }
    // The file's keys and values are created or replaced; the editor says what it did.
    QPointer<QWidget> owner = window();
    // The file alone, without a switch, is the request to import; export passes "/E" in front.
    dialog_->RunEditor({QFileInfo(path).absoluteFilePath()}, [owner](int status, const QString& out, const QString& err) {
      // The status picks the stream to show: standard output on success, standard error otherwise.
      // If that stream is empty, EditorReport falls back on the status, so a silent success reads
      // "tessaro-regedit ended with status 0."
      const bool ok = status == 0;
      ShowMessageBox({.owner = owner, .icon = ok ? QMessageBox::Information : QMessageBox::Critical,
                      .caption = ToQString(kEditorCaption), .text = EditorReport(status, ok ? out : err)});
    });
  }

  RegistryViewDialog* dialog_;
  FileRow file_;
  QPushButton* run_;
};

}  // namespace

// Looks in the directory of the executable, not in the working directory. Whether the file is
// there is not checked; a missing one shows up later as a failed start with status -1.
QString RegistryEditorBesideProgram() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaro-regedit"));
}

RegistryViewDialog::RegistryViewDialog(QWidget* owner, QString editorProgram)
    : TessaroDialog(owner), editorProgram_(std::move(editorProgram)) {
  setObjectName(DialogName(kDialogId));
  setWindowTitle(QStringLiteral("View, Import, and Export Registry Entries"));
  tabs_ = Numbered(new QTabWidget(this), 2010);
  SetControlName(tabs_, QStringLiteral("Registry pages"));
  SetControlName(tabs_->tabBar(), QStringLiteral("Registry pages"));
  const struct {
    const char* text;
    const char* tip;
  } tabs[] = {{"&View", "View"}, {"&Export", "Export"}, {"&Import", "Import"}};
  for (const auto& tab : tabs) {
    auto* holder = new QWidget(tabs_);
    // The layout attaches itself to the holder; ShowTab later puts the page into it through
    // holder->layout().
    new QVBoxLayout(holder);
    const int index = tabs_->addTab(holder, QString::fromLatin1(tab.text));
    tabs_->setTabToolTip(index, QString::fromLatin1(tab.tip));
  }
  auto* ok = ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  auto* cancel = NewButton(QStringLiteral("Cancel"), this, kCancelButton);
  auto* help = HelpButton();
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the tabs are added, since adding the first one already changes the current
  // index and would call ShowTab before the buttons exist. The explicit call at the end makes the
  // first page instead.
  connect(tabs_, &QTabWidget::currentChanged, this, &RegistryViewDialog::ShowTab);
  tabs_->tabBar()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(ButtonRow({}, {ok, cancel, help}));
  resize(DialogUnits(this, 340, 230));
  ShowTab(kViewTab);
}

// Defined here, where QProcess is a complete type; the unique_ptr in the header sees a forward
// declaration only.
RegistryViewDialog::~RegistryViewDialog() = default;

// The process object stays after its run has ended, so a set pointer is not enough. A process
// still starting counts as running.
bool RegistryViewDialog::editorRunning() const { return editor_ && editor_->state() != QProcess::NotRunning; }

void RegistryViewDialog::ShowTab(int index) {
  // Only the page of the tab shown exists.
  delete page_;
  // Cleared at once, so that the member does not point at the deleted page while the next page's
  // constructor runs.
  page_ = nullptr;
  QWidget* holder = tabs_->widget(index);
  switch (index) {
    case kExportTab: page_ = new ExportPage(holder, this); break;
    case kImportTab: page_ = new ImportPage(holder, this); break;
    default: page_ = new TreePage(holder); break;
  }
  holder->layout()->addWidget(page_);
  SetHelpTopic(index == kExportTab ? kExportHelp : index == kImportTab ? kImportHelp : 0);
  // The constructor keeps no pointer to the help button, so it is found by its object name.
  if (QPushButton* help = findChild<QPushButton*>(ControlName(kHelpButton))) help->setEnabled(index != kViewTab);
}

bool RegistryViewDialog::RunEditor(const QStringList& arguments,
                                   std::function<void(int status, const QString& out, const QString& err)> done) {
  // A second run is refused, not queued: its callback is dropped without being called.
  if (editorRunning()) return false;
  // The last run may still be reporting (its box open): it goes once control is back in the event loop.
  if (editor_) editor_.release()->deleteLater();
  editor_ = std::make_unique<QProcess>();
  // The raw pointer is captured by handlers connected to this same process, so they vanish
  // together with it.
  QProcess* editor = editor_.get();
  auto report = [editor, done = std::move(done)](int status) {
    const QString out = QString::fromLocal8Bit(editor->readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(editor->readAllStandardError());
    done(status, out, err);
  };
  connect(editor, &QProcess::finished, this, [report](int code, QProcess::ExitStatus status) {
    // The exit code of a crashed process means nothing, so -1 stands in for it; a normal exit with
    // code 2 reports 2.
    report(status == QProcess::NormalExit ? code : -1);
  });
  // A process that fails to start emits no finished signal, so that case is reported here. Other
  // errors are passed over: a crash, for one, also emits finished and would otherwise be reported
  // twice.
  connect(editor, &QProcess::errorOccurred, this, [report](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) report(-1);
  });
  // Started after both connections, so an early failure is not missed. The true returned below
  // means that a start was requested; a failed start still reaches the callback as -1.
  editor->start(editorProgram_, arguments);
  return true;
}

void RegistryViewDialog::done(int result) {
  // An export or import under way finishes: the store and the file are not left half-written.
  if (editor_) {
    // Blocks for at most 30000 ms, that is 30 seconds, and returns at once if the process has
    // already ended. A run that ends during the wait still reports, because the handlers are cut
    // off after it.
    editor_->waitForFinished(30000);
    QObject::disconnect(editor_.get(), nullptr, this, nullptr);
  }
  TessaroDialog::done(result);
}

bool RegistryViewDialog::eventFilter(QObject* watched, QEvent* event) {
  // The tab strip: Left and Right go round the tabs, Down moves into the page (as Tab does), Up to "OK".
  if (watched == tabs_->tabBar() && event->type() == QEvent::KeyPress) {
    // Returning true below keeps the key from the tab bar, which would otherwise apply its own
    // arrow-key handling too.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (StepTabRound(tabs_, key)) return true;
    if (key == Qt::Key_Down) return focusNextChild();
    if (key == Qt::Key_Up) {
      ok_->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return TessaroDialog::eventFilter(watched, event);
}

void RegistryViewDialog::FillContextMenu(QMenu* menu) {
  const struct {
    const char* text;
    int command;
  } entries[] = {{"&View", kViewCommand}, {"&Export", kExportCommand}, {"&Import", kImportCommand}};
  // The loop index is the tab index, so entries must keep the order of the Tab enumeration, as
  // must the tabs table in the constructor.
  for (int tab = 0; tab < 3; ++tab) {
    QAction* entry = menu->addAction(QString::fromLatin1(entries[tab].text), this, [this, tab] { tabs_->setCurrentIndex(tab); });
    entry->setObjectName(CommandName(entries[tab].command));
    entry->setCheckable(true);
    entry->setChecked(tabs_->currentIndex() == tab);
  }
  // The header knows the page as a plain QWidget because RegistryPage is local to this source; the
  // cast also yields null when there is no page.
  if (auto* page = dynamic_cast<RegistryPage*>(page_)) {
    menu->addSeparator();
    page->FillContextMenu(menu);
  }
  menu->addSeparator();
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
}

void RunRegistryViewDialog(QWidget* owner) {
  // Uses the default editor path. The dialog lives on the stack, and exec returns once it is
  // closed.
  RegistryViewDialog dialog(owner);
  dialog.exec();
}

}  // namespace tessaro::ui
