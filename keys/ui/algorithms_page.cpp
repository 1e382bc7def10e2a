/*
 * Builds the settings page for cipher, mode, order and compression and keeps its dependent parts
 * in step. The list positions of the first three boxes are the numbers from which Refresh derives
 * the KeyId, and that KeyId gives the key length, the size of the key space and the test vectors
 * to open. User changes and the context menu both end in Refresh, which is the one place that
 * enables controls and rewrites the labels.
 */
#include "keys/ui/algorithms_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "keys/key_ids.h"
#include "keys/ui/test_vector_dialog.h"
#include "settings/settings_table.h"
#include "widgets/algorithm_menu.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

// The controls share their numbers with the same choices of the encryption wizard's key step.
enum : int { kTypeBox = 2213, kModeBox = 2214, kOrderBox = 2215, kCompressionBox = 2216 };

// The number of different keys of a key length, as the page words it.
QString KeySpace(uint32_t keyLength) {
  // The length is in bytes and the figure is 2 to the power of 8 times the length, counting every
  // bit of the key: 8 bytes give 2^64, about 1.8 exp+19. The texts are fixed, decimal comma
  // included, so a new key length needs its own case; until then the number stays blank.
  switch (keyLength) {
    case 8:
      return QStringLiteral("1,844674407371 exp+19");
    case 16:
      return QStringLiteral("3,402823669209 exp+38");
    case 24:
      return QStringLiteral("6,277101735387 exp+57");
    case 56:
      return QStringLiteral("7,268387242956 exp+134");
    default:
      return {};
  }
}

}  // namespace

AlgorithmsPage::AlgorithmsPage(QWidget* parent, SettingsModel& model)
    : BoundSettingsPage(parent, model, kEncryptionSection,
                        {"Encryption Type", "Encryption Mode", "Encryption Order", "Compression Type"}) {
  setObjectName(QStringLiteral("algorithmsPage"));
  SetRunningFollowsEachWrite();
  // The name selects both the current and the built-in value, and each one used below also stands
  // in the list given to BoundSettingsPage above.
  auto choice = [this](int id, const char* label, const QStringList& choices, std::string_view name) {
    return Bind(new ChoiceOption(this, id, QString::fromUtf8(label), choices, Number(name), BuiltInNumber(name),
                                 /*immediate=*/false));
  };
  // Only the first four texts are offered. Their order matters, since Refresh reads the position
  // as the type: 0 means no cipher and 2 is the type that has a choice of order.
  type_ = choice(kTypeBox, "E&ncryption Algorithm:", TextList(1936).mid(0, 4), "Encryption Type");
  mode_ = choice(kModeBox, "Encryption &Mode:", {QStringLiteral("ECB Mode"), QStringLiteral("CBC Mode")},
                 "Encryption Mode");
  order_ = choice(kOrderBox, "Encryption &Order: ", {QStringLiteral("EDE Order"), QStringLiteral("EEE Order")},
                  "Encryption Order");
  compression_ = choice(kCompressionBox, "Com&pression Algorithm:",
                        {QStringLiteral("No Compression"), QStringLiteral("ZIP")}, "Compression Type");
  keyLength_ = new QLabel(this);
  keyLength_->setObjectName(QStringLiteral("keyLength"));
  keySpace_ = new QLabel(this);
  keySpace_->setObjectName(QStringLiteral("keySpace"));
  // The group box is the parent of the label and the button, so Qt deletes them together with the
  // page.
  auto* accuracy = new QGroupBox(QStringLiteral(" Accuracy of implemented algorithms "), this);
  auto* validate = new QLabel(QStringLiteral("Validate the selected algorithm with your own test vectors:"), accuracy);
  validate->setWordWrap(true);
  testVectors_ = NewButton(QStringLiteral("Test &Vectors"), accuracy);
  SetStandardWidth(testVectors_);
  auto* accuracyLayout = new QHBoxLayout(accuracy);
  accuracyLayout->addWidget(validate, 1);
  accuracyLayout->addWidget(testVectors_);

  auto* form = new QFormLayout;
  // Label and box are added as a pair from the same option; the two rows after them have an empty
  // label so that the texts line up under the boxes.
  for (ChoiceOption* option : {type_, mode_, order_, compression_}) form->addRow(option->label(), option->box());
  form->addRow(QString(), keyLength_);
  form->addRow(QString(), keySpace_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(accuracy);
  layout->addStretch();

  // Compression is left out because nothing in Refresh depends on it.
  for (ChoiceOption* option : {type_, mode_, order_}) connect(option, &BoundOption::changed, this, &AlgorithmsPage::Refresh);
  connect(testVectors_, &QPushButton::clicked, this, &AlgorithmsPage::OpenTestVectors);
  // Sets the labels and enabled states for the initial values. It must come last, as it uses the
  // boxes, both labels and the test button.
  Refresh();
}

// Works only from the boxes' present positions, so it can be called at any time after construction
// and repeated without harm.
void AlgorithmsPage::Refresh() {
  const auto type = static_cast<uint32_t>(type_->box()->currentIndex());
  const auto mode = static_cast<uint32_t>(mode_->box()->currentIndex());
  const auto order = static_cast<uint32_t>(order_->box()->currentIndex());
  const bool cipher = type != 0;
  mode_->box()->setEnabled(cipher);
  // Disabling a box does not reset it: the chosen order is kept and is there again when the type
  // returns to 2.
  order_->box()->setEnabled(type == 2);
  testVectors_->setEnabled(cipher);
  // Without a cipher the previous KeyId stays in place. The test button is disabled in that state,
  // so a click cannot open the dialog with it.
  if (cipher) keyId_ = KeyIdOf(type, mode, order);
  // No cipher means length 0, which skips the KeyId lookup, and the key space line is emptied
  // instead of showing a number.
  const uint32_t length = cipher ? KeyLengthOf(keyId_) : 0;
  keyLength_->setText(QString::fromStdString(KeyLengthText(length)));
  keySpace_->setText(cipher ? QStringLiteral("Different Keys: %1").arg(KeySpace(length)) : QString());
}

void AlgorithmsPage::OpenTestVectors() {
  // Takes the KeyId that the last Refresh left, so it matches the boxes on show. The dialog lives
  // on the stack because exec() returns only when it is closed.
  TestVectorDialog dialog(this, keyId_);
  dialog.exec();
}

// The present positions are passed along so that the menu starts from what the page shows,
// including changes made since it was opened.
void AlgorithmsPage::FillContextMenu(QMenu* menu) {
  const AlgorithmChoice current{static_cast<uint32_t>(type_->box()->currentIndex()),
                                static_cast<uint32_t>(mode_->box()->currentIndex()),
                                static_cast<uint32_t>(order_->box()->currentIndex())};
  // The three boxes are set one after another, so signals in between can see a mix of old and new
  // choices. The closing Refresh runs once all three are in place and settles the page on the
  // final combination.
  AddEncryptionMenu(menu, current, [this](AlgorithmChoice c) {
    type_->box()->setCurrentIndex(static_cast<int>(c.type));
    mode_->box()->setCurrentIndex(static_cast<int>(c.mode));
    order_->box()->setCurrentIndex(static_cast<int>(c.order));
    Refresh();
  });
  compression_->AddMenu(menu, QStringLiteral("Compression"), {{"None", 158}, {"ZIP", 159}});
  // Tied to the button itself, so the entry and the page share one way to the test vectors.
  AddButtonEntry(menu, QStringLiteral("Test Vector"), testVectors_);
  menu->addSeparator();
}

}  // namespace tessaro::ui
