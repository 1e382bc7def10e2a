// The keys settings pages in a host window, driven as a user would: the test-vector dialog with
// published vectors, the Algorithms page's choices, lines and save order, the Keys page's stored
// default keys, and the Key File page's creation, which matches tessaro-cli.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "keys/key_entry.h"
#include "keys/key_file.h"
#include "keys/ui/algorithms_page.h"
#include "keys/ui/key_file_page.h"
#include "keys/ui/keys_page.h"
#include "keys/ui/test_vector_dialog.h"
#include "settings/registry_store.h"
#include "settings/settings_table.h"
#include "tests/keys/ui/settings_page_fixture.h"
#include "tests/support/gui_test_support.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// Replaces the whole content through key events, so the field reacts as it does to a user. The
// selection is deleted with Backspace first, because an empty `text` sends no keys of its own and
// must still leave the field empty.
void Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

// Picks choice `index` of `box` from the keyboard, as a user would.
void Choose(QComboBox* box, int index) {
  // Home goes to the first entry, so `index` is simply the number of Down presses. The ASSERT at
  // the end leaves only this helper: the calling test goes on after a failed choice, with the
  // failure recorded.
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
  ASSERT_EQ(box->currentIndex(), index);
}

// Triggers the entry named `name` (or with the text `name`) anywhere in the page's right-click menu.
void TriggerMenuEntry(SettingsPage* page, const QString& name) {
  QMenu menu;
  page->FillContextMenu(&menu);
  // findChildren searches recursively, so entries of submenus are found too. The first match wins,
  // and it is triggered while the local menu that holds it still exists.
  for (QAction* action : menu.findChildren<QAction*>()) {
    if (action->objectName() == name || action->text() == name) {
      action->trigger();
      return;
    }
  }
  // Reaching this point means that nothing was triggered. The failure is not fatal, so the
  // caller's later checks still run against the unchanged page.
  ADD_FAILURE() << "no menu entry " << name.toStdString();
}

uint32_t StoredNumber(std::string_view section, std::string_view name) {
  // The start value differs from every number the tests expect, so a section that cannot be opened
  // fails the comparison instead of passing for a stored 0.
  uint32_t value = 0xFFFFFFFF;
  RegKey key;
  if (OpenRegKey(nullptr, &key, kRootSettings, section, RegAccess::Read))
    QueryRegNumber(nullptr, key, kRootSettings, name, &value);
  return value;
}

std::string StoredText(std::string_view section, std::string_view name, uint32_t size = 1024) {
  std::string value;
  RegKey key;
  if (OpenRegKey(nullptr, &key, kRootSettings, section, RegAccess::Read))
    QueryRegText(nullptr, key, kRootSettings, name, size, &value);
  return value;
}

// ---- Test vectors

struct PublishedVector {
  // `keyId` selects algorithm and mode together. Key, plain text and cipher text are hexadecimal
  // digits: 16 digits are one block of 8 bytes.
  int keyId;
  std::string key;
  const char* plain;
  const char* cipher;
};

// A Blowfish key of 8 bytes repeated seven times makes the same key schedule as the 8 bytes alone, so
// the published 8-byte-key vectors hold for the dialog's 56-byte keys.
std::string Repeated(const std::string& key8) {
  // `key8` holds 16 hexadecimal digits, so the result has 7 * 16 = 112 digits, which is 56 bytes.
  // Blowfish reads the key cyclically while it builds its schedule, and 56 is a multiple of 8, so
  // the cycle never gets out of step with the short key.
  std::string key;
  for (int i = 0; i < 7; ++i) key += key8;
  return key;
}

TEST(TestVectorDialogTest, ReproducesPublishedVectorsTypedInHex) {
  test::EnsureApplication();
  const PublishedVector vectors[] = {
      {1, "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {1, "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {8, Repeated("0000000000000000"), "0000000000000000", "4EF997456198DD78"},
      {8, Repeated("FEDCBA9876543210"), "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  // Each vector gets a dialog of its own, so no view, key or text is carried over from the vector
  // before.
  for (const PublishedVector& v : vectors) {
    SCOPED_TRACE(v.key);
    TestVectorDialog dialog(nullptr, v.keyId);
    dialog.show();
    EXPECT_EQ(Find<QLineEdit>(&dialog, "vectorField")->isEnabled(), false) << "no vector in ECB";
    // The fields start as text; the user switches them to hexadecimal.
    ASSERT_TRUE(Find<QRadioButton>(&dialog, "plainAscii")->isChecked());
    // The views are switched before anything is typed. In the text view the digits "13..." would
    // count as the characters '1' and '3' rather than as the byte 0x13.
    for (const char* view : {"plainHex", "keyHex", "cipherHex"}) Click(&dialog, view);
    Type(Find<QLineEdit>(&dialog, "keyField"), QString::fromStdString(v.key));
    Type(Find<QLineEdit>(&dialog, "plainField"), QString::fromLatin1(v.plain));
    Click(&dialog, "btnEncrypt");
    auto* cipher = Find<QLineEdit>(&dialog, "cipherField");
    // The cipher field shows 2048 digits, that is 1024 bytes, however short the input was. Only
    // the first 16 digits can be held against the published value, and in ECB that first block
    // depends on no other block.
    EXPECT_EQ(cipher->text().size(), 2048);
    EXPECT_EQ(cipher->text().left(16), QString::fromLatin1(v.cipher));

    // Back again: the plain text, completed with zero bytes.
    Type(Find<QLineEdit>(&dialog, "plainField"), QString());
    // The plain field was emptied just before, so what it shows after this click can only have
    // come from decrypting the cipher field.
    Click(&dialog, "btnDecrypt");
    // The 16 typed digits are followed by 2032 zeros, which together make the 2048 digits of the
    // whole buffer.
    EXPECT_EQ(Find<QLineEdit>(&dialog, "plainField")->text(),
              QString::fromLatin1(v.plain) + QString(2048 - 16, u'0'));
  }
}

TEST(TestVectorDialogTest, TextViewAndVectorFollowTheKeyView) {
  test::EnsureApplication();
  // KeyId 2 is the CBC counterpart of KeyId 1 in the test above, with the same 8-byte key but a
  // usable vector.
  TestVectorDialog dialog(nullptr, 2);
  dialog.show();
  EXPECT_EQ(Find<QLabel>(&dialog, "keyIdCaption")->text(), "DES CBC ( 8 Byte Key)");
  auto* vector = Find<QLineEdit>(&dialog, "vectorField");
  EXPECT_TRUE(vector->isEnabled());
  // "Now is t" typed as text, key and (zero) vector in hexadecimal: the published DES result, since
  // the first CBC block with a zero vector is the ECB block.
  Type(Find<QLineEdit>(&dialog, "plainField"), "Now is t");
  Click(&dialog, "keyHex");
  EXPECT_EQ(vector->text(), "0000000000000000") << "the vector switches with the key";
  Type(Find<QLineEdit>(&dialog, "keyField"), "0123456789ABCDEF");
  Click(&dialog, "btnEncrypt");
  Click(&dialog, "cipherHex");
  // The encryption ran while the cipher field was still in its text view. Switching to hexadecimal
  // afterwards must show the same bytes, so the text view may not lose those that are not
  // printable.
  EXPECT_EQ(Find<QLineEdit>(&dialog, "cipherField")->text().left(16), "3FA40E8A984D4815");
  Click(&dialog, "plainHex");
  // 18 digits are nine bytes: the eight characters of "Now is t" and the zero byte behind them,
  // which shows that the rest of the block buffer is zero and not left over.
  EXPECT_EQ(Find<QLineEdit>(&dialog, "plainField")->text().left(18), "4E6F77206973207400");

  // A text far longer than any key survives the views and a round trip whole.
  Click(&dialog, "plainAscii");
  QString text;
  // The numbers 0 to 9 give 8 characters each and 10 to 29 give 9, so the text has 80 + 180 = 260
  // characters. That is longer than a 56-byte key, fits the 1024-byte buffer and spans 33 blocks,
  // so the CBC chaining is used as well.
  for (int i = 0; i < 30; ++i) text += QStringLiteral("line %1; ").arg(i);
  Type(Find<QLineEdit>(&dialog, "plainField"), text);
  Click(&dialog, "plainHex");
  Click(&dialog, "plainAscii");
  EXPECT_EQ(Find<QLineEdit>(&dialog, "plainField")->text(), text);
  Click(&dialog, "btnEncrypt");
  // Emptying the field again keeps the old text from passing for the decrypted one.
  Type(Find<QLineEdit>(&dialog, "plainField"), QString());
  Click(&dialog, "btnDecrypt");
  // Equality also means that the zero bytes which fill up the buffer do not appear in the text
  // view.
  EXPECT_EQ(Find<QLineEdit>(&dialog, "plainField")->text(), text);
}

// ---- Algorithms

class AlgorithmsPageTest : public test::SettingsPageTest {};

// One menu command and the state it must leave: `mode`, `order` and `vectors` say whether the mode
// box, the order box and the test vector button are enabled, `length` and `space` are the exact
// texts of the two labels.
struct AlgorithmLines {
  const char* entry;  // menu command
  bool mode, order, vectors;
  const char* length;
  const char* space;
};

TEST_F(AlgorithmsPageTest, MenuSetsAlgorithmModeAndOrderAtOnceWithTheirLines) {
  auto* page = Host(new AlgorithmsPage(host(), model()));
  // The number of keys is 2 to the power of the key's bits, written with a decimal comma: 8 bytes
  // are 64 bits and 2^64 is 1.844674407371 * 10^19, 24 bytes are 192 bits and 2^192 is about 6.277
  // * 10^57. Without encryption there is no key, and that label is empty.
  const AlgorithmLines cases[] = {
      {"cmd149", false, false, false, "Key Length: 0 Byte", ""},
      {"cmd151", true, false, true, "Key Length: 8 Bytes", "Different Keys: 1,844674407371 exp+19"},
      {"cmd155", true, true, true, "Key Length: 16 Bytes", "Different Keys: 3,402823669209 exp+38"},
      {"cmd152", true, true, true, "Key Length: 24 Bytes", "Different Keys: 6,277101735387 exp+57"},
      {"cmd156", true, false, true, "Key Length: 56 Bytes", "Different Keys: 7,268387242956 exp+134"},
  };
  // The cases share one page, so each command must also undo what the one before it enabled, as
  // the last one does with the order box.
  for (const AlgorithmLines& c : cases) {
    SCOPED_TRACE(c.entry);
    TriggerMenuEntry(page, c.entry);
    EXPECT_EQ(Find<QComboBox>(page, ControlName(2214))->isEnabled(), c.mode);
    EXPECT_EQ(Find<QComboBox>(page, ControlName(2215))->isEnabled(), c.order);
    EXPECT_EQ(Find<QPushButton>(page, "btnTestVectors")->isEnabled(), c.vectors);
    EXPECT_EQ(Find<QLabel>(page, "keyLength")->text(), c.length);
    EXPECT_EQ(Find<QLabel>(page, "keySpace")->text(), c.space);
  }
  // DES III, ECB, EEE: all three at once.
  TriggerMenuEntry(page, "cmd152");
  // 2213 is the algorithm box, 2214 the mode and 2215 the order. One command has to move all
  // three, and together they give KeyId 6.
  EXPECT_EQ(Find<QComboBox>(page, ControlName(2213))->currentIndex(), 2);
  EXPECT_EQ(Find<QComboBox>(page, ControlName(2214))->currentIndex(), 0);
  EXPECT_EQ(Find<QComboBox>(page, ControlName(2215))->currentIndex(), 1);
  EXPECT_EQ(page->testVectorKeyId(), 6);
  TriggerMenuEntry(page, "cmd149");
  EXPECT_EQ(page->testVectorKeyId(), 6) << "No Encryption keeps the last KeyId";
}

TEST_F(AlgorithmsPageTest, TestVectorsOpenForTheChosenKeyId) {
  auto* page = Host(new AlgorithmsPage(host(), model()));
  Choose(Find<QComboBox>(page, ControlName(2213)), 2);
  Choose(Find<QComboBox>(page, ControlName(2214)), 1);
  Choose(Find<QComboBox>(page, ControlName(2215)), 1);
  QString caption;
  // The handler must be in place before the click that opens the modal dialog, and it closes the
  // dialog itself, or the test would be stuck in it. The caption is copied out because the dialog
  // is not available afterwards.
  test::WhenModal("testVectorDialog", [&](QWidget* dialog) {
    caption = Find<QLabel>(dialog, "keyIdCaption")->text();
    Click(dialog, ControlName(kOkButton));
  });
  Click(page, "btnTestVectors");
  EXPECT_EQ(caption, "DES3 CBC EEE (24 Byte Key)");
}

TEST_F(AlgorithmsPageTest, SaveWritesInOrderAndEachRunningValueFollowsItsOwnWrite) {
  // A reference into the model, so each check below reads the running value of that moment.
  EncryptionSettings& running = model().running().encryption;
  // The start values 3 and 1 differ from the 1 and 0 chosen on the page below, which makes it
  // visible for each setting whether its write has taken place.
  running.encryptionType = 3;
  running.compressionType = 1;
  auto* page = Host(new AlgorithmsPage(host(), model()));
  TriggerMenuEntry(page, "cmd150");  // DES I, ECB
  Choose(Find<QComboBox>(page, ControlName(2216)), 0);
  EXPECT_EQ(running.encryptionType, 3u) << "nothing reaches the running settings before Save, Apply or Commit";

  // "Encryption Order" cannot be written: type and mode are stored and running, the rest not.
  test::FailWritesOf("Encryption Order");
  // The failing write brings up a message, whose answer has to be waiting before Save is called.
  // The empty answer makes no demand on text or caption.
  test::QueueAnswer({});
  EXPECT_FALSE(page->Save());
  test::StopFailingWrites();
  EXPECT_EQ(StoredNumber(kEncryptionSection, "Encryption Type"), 1u);
  EXPECT_EQ(running.encryptionType, 1u);
  EXPECT_EQ(running.encryptionMode, 0u);
  // Compression is written after the order, so the failure stops Save before it. Both the running
  // and the stored value are still 1, although the page already shows 0.
  EXPECT_EQ(running.compressionType, 1u);
  EXPECT_EQ(StoredNumber(kEncryptionSection, "Compression Type"), 1u);

  // The page has kept its choices through the failed Save, so a second one, with writes working
  // again, completes the rest without any new input.
  EXPECT_TRUE(page->Save());
  EXPECT_EQ(StoredNumber(kEncryptionSection, "Compression Type"), 0u);
  EXPECT_EQ(running.compressionType, 0u);

  page->Defaults();
  EXPECT_EQ(Find<QComboBox>(page, ControlName(2213))->currentIndex(), 3);
  EXPECT_EQ(Find<QComboBox>(page, ControlName(2216))->currentIndex(), 1);
  EXPECT_EQ(running.encryptionType, 1u) << "Defaults changes the page only";
  // Commit takes the defaults now shown on the page into the running settings, which turns the
  // type from 1 back to 3.
  page->Commit();
  EXPECT_EQ(running.encryptionType, 3u);
}

// ---- Keys

class KeysPageTest : public test::SettingsPageTest {
 protected:
  // Must be called before `key` and `confirm` are used: both are null until then, and they point
  // into the page, so they are valid only as long as it lives.
  KeysPage* OpenPage() {
    auto* page = Host(new KeysPage(host(), model()));
    key = Find<QLineEdit>(page, "keyField");
    confirm = Find<QLineEdit>(page, "confirmField");
    return page;
  }
  QLineEdit* key = nullptr;
  QLineEdit* confirm = nullptr;
};

TEST_F(KeysPageTest, DefaultsShowTheStoredKeyOfTheChoiceAndAChangeEmptiesTheFields) {
  KeysPage* page = OpenPage();
  // This list has no entry for "no encryption", so DES III is choice 1 here and choice 2 on the
  // Algorithms page.
  Choose(Find<QComboBox>(page, ControlName(2213)), 1);  // DES III
  Choose(Find<QComboBox>(page, ControlName(2214)), 0);
  Choose(Find<QComboBox>(page, ControlName(2215)), 1);  // EEE
  EXPECT_EQ(Find<QLabel>(page, "keyLength")->text(), "Key Length: 24 Bytes");
  page->Defaults();
  KeyEntryBuffer stored;
  // Stored keys are counted from 0 and KeyIds from 1: "DES3 ECB EEE" has KeyId 6 and index 5. The
  // stored form is not the text of the field, so it goes through KeyEntryBuffer before it is
  // compared.
  stored.Load(model().running().defaultKeys[5].view());  // "DES3 ECB EEE"
  const SecretBuffer shown = stored.FieldText();
  EXPECT_EQ(key->text().toStdString(), shown.view());
  EXPECT_EQ(confirm->text().toStdString(), shown.view());
  // The stored key as it stands passes the check and goes into the run's keys unchanged.
  const SecretBuffer before = model().running().defaultKeys[5];
  // `before` is a copy made ahead of this call. A reference would compare the key with itself and
  // hide a change.
  EXPECT_TRUE(page->Apply());
  EXPECT_EQ(model().running().defaultKeys[5].view(), before.view());

  // Another mode means another stored key, so text meant for the old one may not stay in the
  // fields. The length stays at 24 bytes because it depends on the algorithm, not on the mode.
  Choose(Find<QComboBox>(page, ControlName(2214)), 1);
  EXPECT_TRUE(key->text().isEmpty());
  EXPECT_TRUE(confirm->text().isEmpty());
  EXPECT_EQ(Find<QLabel>(page, "keyLength")->text(), "Key Length: 24 Bytes");
}

TEST_F(KeysPageTest, SaveChecksTheConfirmationAndStoresTheKeyForTheNextRun) {
  // Set before the page opens, so that the page starts with the confirmation required.
  model().running().encryption.confirmPassword = 1;
  KeysPage* page = OpenPage();
  Choose(Find<QComboBox>(page, ControlName(2213)), 0);  // DES I
  Choose(Find<QComboBox>(page, ControlName(2214)), 0);  // ECB
  const SecretBuffer before = model().running().defaultKeys[0];
  QTest::keyClicks(key, "new key1");
  QTest::keyClicks(confirm, "new key2");
  // Save and Apply each run the check and each bring up the message, so each needs an answer of
  // its own.
  test::QueueAnswer({.textContains = "Keys do not match", .caption = "CheckKeys()"});
  EXPECT_FALSE(page->Save());
  test::QueueAnswer({.textContains = "Keys do not match", .caption = "CheckKeys()"});
  EXPECT_FALSE(page->Apply());
  EXPECT_EQ(model().running().defaultKeys[0].view(), before.view());

  // Without confirmation any key passes; the box switches the running setting at once.
  Click(page, ControlName(2218));
  EXPECT_EQ(model().running().encryption.confirmPassword, 0u);
  EXPECT_FALSE(confirm->isEnabled());
  // The two fields still differ in their last character. With the confirmation off only the key
  // field counts, so "new key1" is what gets stored.
  EXPECT_TRUE(page->Save());
  // The running key is kept as uppercase hexadecimal digits of the typed characters: 'n' is 6E,
  // 'e' is 65, 'w' is 77, and so on to '1', which is 31.
  const std::string keyHex = "6E6577206B657931";  // "new key1"
  EXPECT_EQ(model().running().defaultKeys[0].view(), keyHex);
  EXPECT_EQ(home_.StoreBytes().find(keyHex), std::string::npos) << "stored protected, never in the clear";

  // A second model has nothing but the store to read from, so finding the key there shows that the
  // protected form can be turned back into the same digits.
  test::StartedModel next{std::string(test::kPagesPassword)};
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.get().running().defaultKeys[0].view(), keyHex);
}

TEST_F(KeysPageTest, AnUntouchedPageStoresNoKey) {
  KeysPage* page = OpenPage();
  // The index is taken from the page's own KeyId, so the test holds whichever algorithm the page
  // starts with. Fields nobody typed in must not replace the stored key with an empty one.
  const SecretBuffer before = model().running().defaultKeys[StoredKeyIndex(page->keyId())];
  EXPECT_TRUE(page->Apply());
  EXPECT_TRUE(page->Save());
  EXPECT_EQ(model().running().defaultKeys[StoredKeyIndex(page->keyId())].view(), before.view());
}

// ---- Key File

class KeyFilePageTest : public test::SettingsPageTest {
 protected:
  void SetUp() override {
    test::SettingsPageTest::SetUp();
    // `data` receives the path of the file, not its content. The base SetUp has to run first,
    // since it prepares what the pages are opened with.
    data = dir.Write("data.bin", std::string("Random enough data for the key files of this test, and some more."));
  }
  KeyFilePage* OpenPage() { return Host(new KeyFilePage(host(), model())); }
  // Fills the five inputs without pressing Create. The key and vector texts are fixed here and
  // must stay equal to the `--key` and `--iv` arguments of the command line comparison.
  void Fill(KeyFilePage* page, const std::string& keyFile, const QString& count) {
    Type(Find<QLineEdit>(page, "newKeyFile"), QString::fromStdString(keyFile));
    Type(Find<QLineEdit>(page, "dataFile"), QString::fromStdString(data));
    Type(Find<QLineEdit>(page, "keyText"), "key text");
    Type(Find<QLineEdit>(page, "vectorText"), "iv text");
    Type(Find<QLineEdit>(page, "keyCountText"), count);
  }
  test::TempDir dir;
  std::string data;
};

TEST_F(KeyFilePageTest, CreateMakesTheFileTessaroCliMakesAndTakesIt) {
  KeyFilePage* page = OpenPage();
  const std::string keyFile = dir.File("page.key");
  Fill(page, keyFile, "3000");
  test::WhenModal("keyFileCreationDialog", [](QWidget*) {});  // closes by itself
  Click(page, "btnCreate");
  // The file is finished once the page has taken its name as the current key file. Comparing
  // contents earlier could read a partly written file, hence the ASSERT.
  ASSERT_TRUE(test::WaitUntil([&] { return Find<QLineEdit>(page, "currentKeyFile")->text().toStdString() == keyFile; }));

  const std::string cliFile = dir.File("cli.key");
  const std::vector<std::string> args = {"create", "-q", "--count", "3000", "--data", data,
                                         "--key",  "key text", "--iv", "iv text", cliFile};
  ASSERT_EQ(cli::RunKeyfileCommand(args), 0);
  // Byte for byte equality works only because the content follows entirely from count, data, key
  // and vector. Anything random in the creation would break it.
  EXPECT_EQ(test::ReadFile(keyFile), test::ReadFile(cliFile));

  EXPECT_EQ(Find<QLabel>(page, "keyCount")->text(), "3000");
  Click(page, "btnCompute");
  // The page hashes its own file, while the expected value comes from the command line's file,
  // which is possible because both have the same content.
  EXPECT_EQ(Find<QLineEdit>(page, "hashField")->text().toStdString(), *KeyFileFingerprint(cliFile));
  EXPECT_NE(model().running().general.keyFile, keyFile) << "taken by the page, not yet applied";
  EXPECT_TRUE(page->Save());
  EXPECT_EQ(StoredText(kGeneralSection, "KeyFile"), keyFile);
  EXPECT_EQ(model().running().general.keyFile, keyFile);

  // The " New " fields keep their contents for the run.
  delete page;
  // The new page shares nothing with the deleted one except host and model, so the contents must
  // have been kept outside the page.
  page = OpenPage();
  EXPECT_EQ(Find<QLineEdit>(page, "newKeyFile")->text().toStdString(), keyFile);
  EXPECT_EQ(Find<QLineEdit>(page, "keyCountText")->text(), "3000");
}

TEST_F(KeyFilePageTest, CreateRefusesAMissingNameAndBadCounts) {
  KeyFilePage* page = OpenPage();
  // `focus` names the field the user is sent back to, which is the one holding the refused input.
  struct Case {
    std::string keyFile;
    QString count;
    QString message;
    const char* focus;
  };
  // The counts lie just outside the range at both ends, 0 and 100000001, with "many" for text that
  // is no number. Too large a count has a message of its own, and the missing name is reported
  // although its count of 10 is valid.
  const Case cases[] = {
      {"", "10", "Specify a new key filename", "newKeyFile"},
      {dir.File("a.key"), "0", "You need to give a valid number (1-100000000) of 8 byte keys !", "keyCountText"},
      {dir.File("a.key"), "many", "You need to give a valid number (1-100000000) of 8 byte keys !", "keyCountText"},
      {dir.File("a.key"), "100000001", "Maximal number of 8 byte keys: 100000000", "keyCountText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count.toStdString());
    Fill(page, c.keyFile, c.count);
    // The focus starts on a field that no case expects, so finding it elsewhere afterwards shows
    // that the refusal moved it.
    Find<QLineEdit>(page, "dataFile")->setFocus();
    test::QueueAnswer({.textContains = c.message, .caption = "OnCreate()"});
    Click(page, "btnCreate");
    EXPECT_EQ(host()->focusWidget(), Find<QLineEdit>(page, c.focus));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.key")));
}

TEST_F(KeyFilePageTest, BrowseTakesOnlyAFileWithKeys) {
  // 20 bytes hold two whole keys of 8 bytes. The remaining 4 bytes do not count as a key, so the
  // page shows 2.
  const std::string twenty = dir.Write("twenty.key", std::string(20, 'k'));
  const std::string empty = dir.Write("empty.key", "");
  KeyFilePage* page = OpenPage();
  test::QueueFileDialogAnswer(QString::fromStdString(twenty));
  Click(page, "browseCurrent");
  EXPECT_EQ(Find<QLabel>(page, "keyCount")->text(), "2");
  EXPECT_TRUE(Find<QPushButton>(page, "btnCompute")->isEnabled());
  test::QueueFileDialogAnswer(QString::fromStdString(empty));
  Click(page, "browseCurrent");
  // The empty file holds no key, so the choice is dropped and the file chosen before stays.
  EXPECT_EQ(Find<QLineEdit>(page, "currentKeyFile")->text().toStdString(), twenty);
  EXPECT_EQ(test::AskedModals().back().file.caption, "Specify your default key file");
  page->Defaults();
  EXPECT_EQ(Find<QLineEdit>(page, "currentKeyFile")->text().toStdString(), model().builtIn().general.keyFile);
}

// The fields of the Current and New groups start in one column, whatever their labels' lengths.
TEST_F(KeyFilePageTest, BothGroupsFieldsStartInOneColumn) {
  KeyFilePage* page = OpenPage();
  // Each field's own x is relative to the group it sits in, so the positions are mapped to the
  // page before they are compared.
  auto left = [&](const char* name) { return Find<QLineEdit>(page, name)->mapTo(page, QPoint(0, 0)).x(); };
  EXPECT_EQ(left("currentKeyFile"), left("newKeyFile"));
  EXPECT_EQ(left("currentKeyFile"), left("keyCountText"));
}

}  // namespace
}  // namespace tessaro::ui
