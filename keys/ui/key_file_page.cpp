/*
 * Shows the current key file with its key count and hash, and creates new key files from the
 * fields of the second group. Only the current file is a bound setting; when it changes, Refresh
 * recounts its keys and clears the hash. Create checks the inputs, runs the creation dialog and,
 * on success, puts the new file in the current field. The entries of the second group are not
 * settings: they outlast the page in a static record, which the constructor reads and the
 * destructor writes.
 */
#include "keys/ui/key_file_page.h"

#include <algorithm>

#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "keys/key_file.h"
#include "keys/ui/key_file_creation_dialog.h"
#include "keys/ui/key_file_dialog.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "settings/settings_table.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/modal_answers.h"
#include "widgets/option_widgets.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {
namespace {

// This page counts keys of 8 bytes whatever the chosen cipher. The key-file dialog counts by its
// cipher's key length, so the two can show different numbers for one file.
constexpr uint32_t kKeySize = 8;
constexpr int kMaxKeyTextLength = 24;
constexpr int kMaxVectorTextLength = 8;
// Ten digits can go past the 4,294,967,295 of a uint32_t, so Create hands the text to the input
// check unconverted and uses the count that comes back.
constexpr int kMaxCountDigits = 10;

// The width the labels in a grid's first column ask for.
int LabelColumnWidth(const QGridLayout& grid) {
  int width = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    // An empty cell gives a null item and is skipped; a grid with nothing in its first column
    // yields 0.
    if (QLayoutItem* item = grid.itemAtPosition(row, 0)) width = std::max(width, item->sizeHint().width());
  }
  return width;
}

// What the " New " fields held when their page last closed, for the rest of the run.
struct NewKeyFileFields {
  QString keyFile;
  QString dataFile;
  SecretBuffer key;
  SecretBuffer vector;
  QString count;
};

// Built on first use with empty fields, so the first page of a run opens blank. Pages share this
// one object, so the page closed last decides what the next one shows.
NewKeyFileFields& RememberedFields() {
  static NewKeyFileFields fields;
  return fields;
}

QString FromSecret(const SecretBuffer& text) {
  // The length is passed along, so the text does not have to end in a null character.
  return QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.size()));
}

QLineEdit* NamedField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  return field;
}

}  // namespace

KeyFilePage::KeyFilePage(QWidget* parent, SettingsModel& model)
    : BoundSettingsPage(parent, model, kGeneralSection, {"KeyFile"}) {
  setObjectName(QStringLiteral("keyFilePage"));
  auto* current = new QGroupBox(QStringLiteral(" Current "), this);
  // A chosen file is taken only when it holds a key.
  auto browse = [](QWidget* page, const QString& shown) {
    const std::optional<std::string> chosen = AskDefaultKeyFile(page, shown.toStdString());
    // An empty result covers both cases, a cancelled dialog and a file without a single 8-byte
    // key.
    return chosen && KeyFileKeyCount(*chosen, kKeySize) > 0 ? ToQString(*chosen) : QString();
  };
  current_ = Bind(new PathOption(current, 0, 0, QStringLiteral("Key File:"), Path("KeyFile"), BuiltInPath("KeyFile"),
                                 browse, /*immediate=*/false));
  current_->edit()->setObjectName(QStringLiteral("currentKeyFile"));
  // Keeps a path from being typed in past the key check in browse.
  current_->edit()->setReadOnly(true);
  current_->browse()->setObjectName(QStringLiteral("browseCurrent"));
  connect(current_, &BoundOption::changed, this, &KeyFilePage::Refresh);
  keyCount_ = new QLabel(current);
  keyCount_->setObjectName(QStringLiteral("keyCount"));
  hash_ = NamedField(current, QStringLiteral("hashField"));
  hash_->setReadOnly(true);
  hash_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // As in the key-file dialog: 40 digits and two characters to spare.
  hash_->setMinimumWidth(hash_->fontMetrics().horizontalAdvance(QString(42, u'0')));
  compute_ = NewButton(QStringLiteral("Co&mpute"), current);
  auto* currentGrid = new QGridLayout(current);
  currentGrid->addWidget(current_->label(), 0, 0);
  currentGrid->addWidget(current_->edit(), 0, 1);
  currentGrid->addWidget(current_->browse(), 0, 2);
  currentGrid->addWidget(NewLabelFor(QStringLiteral("Number of Keys:"), keyCount_), 1, 0);
  currentGrid->addWidget(keyCount_, 1, 1, 1, 2);
  currentGrid->addWidget(NewLabelFor(QStringLiteral("Ripemd-160 Hash:"), hash_), 2, 0);
  currentGrid->addWidget(hash_, 2, 1);
  currentGrid->addWidget(compute_, 2, 2);

  auto* fresh = new QGroupBox(QStringLiteral(" New "), this);
  newFile_ = NamedField(fresh, QStringLiteral("newKeyFile"));
  browseNew_ = NewButton(QStringLiteral("&Browse"), fresh);
  browseNew_->setObjectName(QStringLiteral("browseNew"));
  dataFile_ = NamedField(fresh, QStringLiteral("dataFile"));
  browseData_ = NewButton(QStringLiteral("Br&owse"), fresh);
  browseData_->setObjectName(QStringLiteral("browseData"));
  key_ = NamedField(fresh, QStringLiteral("keyText"));
  key_->setEchoMode(QLineEdit::Password);
  key_->setMaxLength(kMaxKeyTextLength);
  vector_ = NamedField(fresh, QStringLiteral("vectorText"));
  vector_->setMaxLength(kMaxVectorTextLength);
  count_ = NamedField(fresh, QStringLiteral("keyCountText"));
  count_->setMaxLength(kMaxCountDigits);
  create_ = NewButton(QStringLiteral("C&reate"), fresh);
  auto* newGrid = new QGridLayout(fresh);
  newGrid->addWidget(NewLabelFor(QStringLiteral("New Key Fi&le:"), newFile_), 0, 0);
  newGrid->addWidget(newFile_, 0, 1);
  newGrid->addWidget(browseNew_, 0, 2);
  newGrid->addWidget(NewLabelFor(QStringLiteral("Data &File:"), dataFile_), 1, 0);
  newGrid->addWidget(dataFile_, 1, 1);
  newGrid->addWidget(browseData_, 1, 2);
  newGrid->addWidget(NewLabelFor(QStringLiteral("K&ey:"), key_), 2, 0);
  newGrid->addWidget(key_, 2, 1);
  newGrid->addWidget(NewLabelFor(QStringLiteral("&Init Vector:"), vector_), 3, 0);
  newGrid->addWidget(vector_, 3, 1);
  newGrid->addWidget(NewLabelFor(QStringLiteral("&Number of Keys:"), count_), 4, 0);
  newGrid->addWidget(count_, 4, 1);
  newGrid->addWidget(create_, 4, 2);

  // The fields of both groups start in one column.
  const int labelWidth = std::max(LabelColumnWidth(*currentGrid), LabelColumnWidth(*newGrid));
  currentGrid->setColumnMinimumWidth(0, labelWidth);
  newGrid->setColumnMinimumWidth(0, labelWidth);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(current);
  layout->addWidget(fresh);
  layout->addStretch();

  // Brings back what the last closed page left, the masked key included.
  const NewKeyFileFields& remembered = RememberedFields();
  newFile_->setText(remembered.keyFile);
  dataFile_->setText(remembered.dataFile);
  key_->setText(FromSecret(remembered.key));
  vector_->setText(FromSecret(remembered.vector));
  count_->setText(remembered.count);

  connect(compute_, &QPushButton::clicked, this, &KeyFilePage::Compute);
  connect(browseNew_, &QPushButton::clicked, this, &KeyFilePage::BrowseNew);
  connect(browseData_, &QPushButton::clicked, this, &KeyFilePage::BrowseData);
  connect(create_, &QPushButton::clicked, this, &KeyFilePage::Create);
  // Fills in the count and sets the Compute button for the file shown on opening; it needs the
  // widgets built above.
  Refresh();
}

// The order matters: the fields are remembered first, since clearing key_ before that would store
// an empty key. The child widgets still exist here, because Qt deletes them later, in the base
// class destructor.
KeyFilePage::~KeyFilePage() {
  RememberNewFields();
  ClearSecretField(key_);
}

void KeyFilePage::RememberNewFields() {
  NewKeyFileFields& remembered = RememberedFields();
  remembered.keyFile = newFile_->text();
  remembered.dataFile = dataFile_->text();
  // The masked key is read as a secret field. The vector is shown in clear and read as ordinary
  // text, but is also kept in a SecretBuffer.
  remembered.key = ReadSecretField(key_);
  remembered.vector = SecretBuffer(vector_->text().toStdString());
  remembered.count = count_->text();
}

// Taken from the field and not from the settings model, so count and hash belong to the path the
// user sees.
std::string KeyFilePage::CurrentKeyFile() const { return current_->edit()->text().toStdString(); }

void KeyFilePage::Refresh() {
  const uint64_t keys = KeyFileKeyCount(CurrentKeyFile(), kKeySize);
  keyCount_->setText(QString::number(keys));
  // The hash is computed only on request, so one left standing could belong to another file or to
  // earlier contents.
  hash_->clear();
  compute_->setEnabled(keys > 0);
}

void KeyFilePage::Compute() { hash_->setText(KeyFileFingerprintText(CurrentKeyFile())); }

void KeyFilePage::BrowseNew() {
  // Asks in save mode, since the file need not exist yet. The answer only fills the field; nothing
  // is created before Create.
  const std::optional<QString> chosen = AskFileName({.owner = this,
                                                     .save = true,
                                                     .caption = Text(kMsgNewKeyFileName),
                                                     .start = newFile_->text(),
                                                     .nameFilters = FileDialogFilterList(MessageText(kMsgKeyFileFilter)),
                                                     .defaultSuffix = QStringLiteral("key")});
  if (chosen) newFile_->setText(*chosen);
}

void KeyFilePage::BrowseData() {
  // Accepts a file of any type. If the field stays empty, the creation dialog uses the program's
  // own file as the data source.
  const std::optional<QString> chosen =
      AskFileName({.owner = this,
                   .caption = Text(kMsgRandomDataFile),
                   .start = dataFile_->text(),
                   .nameFilters = FileDialogFilterList(MessageText(kMsgAllFilesFilter))});
  if (chosen) dataFile_->setText(*chosen);
}

void KeyFilePage::Create() {
  const std::string keyFile = newFile_->text().toStdString();
  uint32_t count = 0;
  KeyFileInputField focus = KeyFileInputField::None;
  GuiOwner owner(this);
  // A refused input ends here with the focus on the field to correct. Any value of focus other
  // than NewKeyFile, None included, leads to the count field.
  if (!CheckKeyFileCreationInputs(&owner, keyFile, count_->text().toStdString(), &count, &focus)) {
    (focus == KeyFileInputField::NewKeyFile ? newFile_ : count_)->setFocus();
    return;
  }
  KeyFileCreationRequest request;
  request.keyFilePath = keyFile;
  request.dataFilePath = dataFile_->text().toStdString();
  request.keyText = ReadSecretField(key_);
  request.ivText = SecretBuffer(vector_->text().toStdString());
  request.count = count;
  // After a failure or an abort the current key file stays as it was.
  if (!RunKeyFileCreationDialog(this, std::move(request))) return;
  current_->edit()->setText(ToQString(keyFile));
  // Called outright, because a new file at the same path as the current one leaves the text
  // unchanged while its key count may differ.
  Refresh();
}

// Three of these buttons are browse buttons whose captions would look alike in a menu, so the
// entries get texts of their own.
void KeyFilePage::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("Current Key File"), current_->browse());
  AddButtonEntry(menu, QStringLiteral("Compute Hash"), compute_);
  AddButtonEntry(menu, QStringLiteral("New Key File"), browseNew_);
  AddButtonEntry(menu, QStringLiteral("Random Data File"), browseData_);
  AddButtonEntry(menu, QStringLiteral("Create New Key File"), create_);
  menu->addSeparator();
}

}  // namespace tessaro::ui
