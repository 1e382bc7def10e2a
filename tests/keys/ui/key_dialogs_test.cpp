// The key entry dialogs: Hex Code with its views, "&Random" and "&Key File"; the key-file dialog with
// its key numbers, views and fingerprint; Key File Creation with its progress and "&Abort".

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "keys/key_file.h"
#include "keys/ui/hex_code_dialog.h"
#include "keys/ui/key_file_creation_dialog.h"
#include "keys/ui/key_file_dialog.h"
#include "platform/errors.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// Gives each test its own folder with a data file and a key file made from it. The tests compare
// what a dialog shows with what KeyOf reads from the same file through the key engine.
class KeyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    data = dir.Write("data.bin", std::string("Key material of the tests: any bytes will do here."));
    // 100 keys of 8 bytes. The key counts expected below follow from this size: 800 / 16 = 50
    // keys, 800 / 56 = 14 keys with 16 bytes left over. A failure here is fatal, so the test body
    // does not run.
    ASSERT_TRUE(CreateKeyFile(nullptr, nullptr, keyFile, data, "key", "iv", 100));  // 800 bytes
  }
  // The flag is global and outlives the test; left true, it would carry over into the next one in
  // the same process.
  void TearDown() override { AbortRequested = false; }

  static QLineEdit* KeyField(QWidget* dialog) { return Find<QLineEdit>(dialog, "keyField"); }
  static void Type(QWidget* field, const QString& text) { QTest::keyClicks(field, text); }
  // Clears and types through key events, so that the field's own input filtering acts on each
  // character as it would for a user.
  static void Replace(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    Type(field, text);
  }
  // The expected key as hex text, read without any dialog. `size` is in bytes, so 56 gives 112
  // digits. The result is a copy because the buffer dies on return.
  std::string KeyOf(uint32_t number, uint32_t size) {
    SecretBuffer hex;
    EXPECT_TRUE(GetKeyFilePassword(nullptr, keyFile, number, &hex, size));
    return std::string(hex.view());
  }
  // Separators become "-", so one list comparison checks the entries, their order and their
  // grouping. The texts are copied out before the menu is deleted.
  static QStringList MenuTexts(TessaroDialog& dialog) {
    QMenu* menu = dialog.BuildContextMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    delete menu;
    return texts;
  }

  // Must stay declared before keyFile, whose initialiser calls dir.File().
  test::TempDir dir;
  std::string data;
  std::string keyFile = dir.File("keys.key");
};

TEST_F(KeyDialogTest, HexCodeTypesAndConvertsBetweenViews) {
  std::string defaultKeyFile = keyFile;
  HexCodeDialog dialog(nullptr, "4142", {2, true, &defaultKeyFile});
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "DES CBC ( 8 Byte Key)");
  EXPECT_EQ(dialog.objectName(), "dlg370");
  Find<QRadioButton>(&dialog, "hexView")->click();
  QLineEdit* field = KeyField(&dialog);
  // The two bytes given are padded with zeros to the full 8-byte key: 4 digits and 12 zeros.
  EXPECT_EQ(field->text(), "4142000000000000");

  // Only hexadecimal digits, at most 16 of them.
  Replace(field, "61x62-6364zz");
  // The x, the hyphen and both z are dropped one by one; the digits around them stay.
  EXPECT_EQ(field->text(), "61626364");
  Type(field, "0123456789ABCDEF");
  // 8 digits are already there, so only the first 8 of these 16 fit.
  EXPECT_EQ(field->text().size(), 16);

  Replace(field, "616263");
  Find<QRadioButton>(&dialog, "asciiView")->click();
  EXPECT_EQ(field->text(), "abc");
  // é (typed through the input method) is one Windows-1252 byte; 8 characters at most.
  Type(field, "d");
  field->insert(QString::fromUtf8("\u00e9"));
  Type(field, "fghij");
  // "abc", "d" and é make 5 characters, so only f, g and h still fit; i and j are dropped.
  EXPECT_EQ(field->text(), QString::fromUtf8("abcd\u00e9fgh"));
  QTest::keyClick(field, Qt::Key_Backspace);
  Find<QRadioButton>(&dialog, "hexView")->click();
  // Backspace removed the h. The 7 characters left give one byte each, é as E9, and a zero byte
  // fills the eighth place.
  EXPECT_EQ(field->text(), "61626364E9666700");

  Replace(field, "7a7A");
  Click(&dialog, ControlName(2999));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The key handed out is upper case and zero-padded, although only four digits were typed, one of
  // them in lower case.
  EXPECT_EQ(dialog.TakeKeyHex().view(), "7A7A000000000000");
}

TEST_F(KeyDialogTest, HexCodeRandomKeyFileAndCancel) {
  std::string defaultKeyFile = dir.File("other.key");
  {
    // With the second option false and no default key file, both buttons are disabled. The menu
    // still lists their entries, since MenuTexts looks at texts and not at the enabled state.
    HexCodeDialog fromDecryption(nullptr, "", {9, false, nullptr});
    EXPECT_FALSE(Find<QPushButton>(&fromDecryption, "btnRandom")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(&fromDecryption, "btnKeyFile")->isEnabled());
    EXPECT_EQ(MenuTexts(fromDecryption), QStringList({"&Hexadecimal", "&Ascii", "-", "&Random", "&Key File", "&Cancel",
                                                      "OK", "-", "About", "Help"}));
  }
  HexCodeDialog dialog(nullptr, "", {9, true, &defaultKeyFile});
  dialog.show();
  Find<QRadioButton>(&dialog, "hexView")->click();
  QLineEdit* field = KeyField(&dialog);
  // A 56-byte key is 112 hex digits; an empty initial key shows as all zeros.
  EXPECT_EQ(field->text(), QString(112, u'0'));
  Click(&dialog, "btnRandom");
  const QString random = field->text();
  EXPECT_EQ(random.size(), 112);
  EXPECT_NE(random, QString(112, u'0'));

  // "&Key File" on a default key file that does not exist: no keys to pick; cancelled.
  test::WhenModal("keyFileDialog", [&](QWidget* keys) {
    EXPECT_EQ(Find<QLabel>(keys, "keyCount")->text(), "0");
    EXPECT_FALSE(Find<QLineEdit>(keys, "keyNumber")->isEnabled());
    Click(keys, ControlName(2998));
  });
  // The click returns only once the modal dialog has closed, so the handler that closes it has to
  // be registered first.
  Click(&dialog, "btnKeyFile");
  EXPECT_EQ(field->text(), random);  // cancelled: unchanged
  // Cancelling also leaves the caller's path, which the dialog reaches through the pointer in its
  // options, as it was.
  EXPECT_EQ(defaultKeyFile, dir.File("other.key"));
}

TEST_F(KeyDialogTest, HexCodeTakesAKeyFromTheKeyFile) {
  std::string defaultKeyFile = keyFile;
  HexCodeDialog dialog(nullptr, "", {9, true, &defaultKeyFile});
  dialog.show();
  Find<QRadioButton>(&dialog, "hexView")->click();
  test::WhenModal("keyFileDialog", [](QWidget* keys) {
    Type(Find<QLineEdit>(keys, "keyNumber"), "2");
    Click(keys, ControlName(2999));
  });
  Click(&dialog, "btnKeyFile");
  // The picked key is read at the size the hex dialog needs, 56 bytes, not at the 8 bytes the file
  // was created with.
  EXPECT_EQ(KeyField(&dialog)->text().toStdString(), KeyOf(2, 56));
  // Cancel leaves the caller's key alone.
  test::WhenModal("dlg370", [](QWidget* hex) { Click(hex, ControlName(2998)); });
  EXPECT_FALSE(RunHexCodeDialog(nullptr, "41", {9, true, &defaultKeyFile}));
}

TEST_F(KeyDialogTest, KeyFileDialogPicksKeysByNumber) {
  KeyFileDialog dialog(nullptr, 4, keyFile);  // 16-byte keys: 50 in 800 bytes
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "DES3 ECB EDE (16 Byte Key)");
  EXPECT_EQ(Find<QLabel>(&dialog, "keyCount")->text(), "50");
  auto* number = Find<QLineEdit>(&dialog, "keyNumber");
  auto* ok = Find<QPushButton>(&dialog, ControlName(2999));
  // No key number has been entered yet, so there is nothing to accept.
  EXPECT_FALSE(ok->isEnabled());
  Find<QRadioButton>(&dialog, "hexView")->click();

  Type(number, "51");  // "5" is key 5; "51" is beyond the file and brings "5" back
  EXPECT_EQ(number->text(), "5");
  EXPECT_EQ(KeyField(&dialog)->text().toStdString(), KeyOf(5, 16));
  Type(number, "x");  // digits only
  EXPECT_EQ(number->text(), "5");
  Replace(number, "0");
  // Key numbers start at 1. Zero selects no key: the field shows 16 zero bytes and OK is disabled
  // again.
  EXPECT_EQ(KeyField(&dialog)->text(), QString(32, u'0'));
  EXPECT_FALSE(ok->isEnabled());
  // 50 is the last whole 16-byte key in the file, the upper end of the accepted range.
  Replace(number, "50");
  EXPECT_TRUE(ok->isEnabled());

  EXPECT_EQ(MenuTexts(dialog),
            QStringList({"&Hexadecimal", "&Ascii", "-", "&Browse", "C&ompute", "&Cancel", "OK", "-", "About", "Help"}));
  Click(&dialog, "btnCompute");
  EXPECT_EQ(Find<QLineEdit>(&dialog, "hashField")->text().toStdString(), *KeyFileFingerprint(keyFile));
  Click(&dialog, ControlName(2999));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.keyFile(), keyFile);
  EXPECT_EQ(std::string(dialog.TakeKeyHex().view()), KeyOf(50, 16));
}

TEST_F(KeyDialogTest, KeyFileDialogWithoutKeysOffersOnlyBrowse) {
  const std::string tooSmall = dir.Write("small.key", std::string(20, 'k'));
  KeyFileDialog dialog(nullptr, 8, tooSmall);  // 56-byte keys: none in 20 bytes
  EXPECT_EQ(Find<QLabel>(&dialog, "keyCount")->text(), "0");
  for (const char* name : {"keyNumber", "btnCompute"}) EXPECT_FALSE(Find<QWidget>(&dialog, name)->isEnabled()) << name;
  EXPECT_FALSE(Find<QWidget>(&dialog, ControlName(2999))->isEnabled());
  EXPECT_TRUE(Find<QWidget>(&dialog, "btnBrowse")->isEnabled());

  // "&Browse" opens in the key file's folder: cancelled it keeps the file, a file chosen brings its keys.
  test::ModalAnswerQueue answers;
  // Answers are used in the order queued: the first click on Browse is cancelled, the second
  // chooses keyFile.
  test::QueueFileDialogAnswer(std::nullopt);
  test::QueueFileDialogAnswer(QString::fromStdString(keyFile));
  Click(&dialog, "btnBrowse");
  EXPECT_EQ(dialog.keyFile(), tooSmall);
  Click(&dialog, "btnBrowse");
  EXPECT_EQ(dialog.keyFile(), keyFile);
  EXPECT_EQ(Find<QLabel>(&dialog, "keyCount")->text(), "14");  // 800 bytes
  EXPECT_TRUE(Find<QWidget>(&dialog, "keyNumber")->isEnabled());
  // Fatal on a mismatch, because the lines below index into the list.
  ASSERT_EQ(test::AskedModals().size(), 2u);
  EXPECT_EQ(test::AskedModals()[0].owner, &dialog);
  EXPECT_FALSE(test::AskedModals()[0].file.save);
  EXPECT_EQ(test::AskedModals()[0].file.start, QString::fromStdString(dir.path()));
}

// Builds requests from the same data, key and iv texts as the fixture's key file, so that the two
// outputs can be compared byte for byte.
class KeyFileCreationTest : public KeyDialogTest {
 protected:
  KeyFileCreationRequest Request(const std::string& path, uint32_t count) {
    KeyFileCreationRequest request;
    request.keyFilePath = path;
    request.dataFilePath = data;
    request.keyText = SecretBuffer(std::string_view("key"));
    request.ivText = SecretBuffer(std::string_view("iv"));
    request.count = count;
    return request;
  }
};

TEST_F(KeyFileCreationTest, CreatesTheKeysAndClosesByItself) {
  const std::string path = dir.File("new.key");
  // The handler does nothing on purpose: the dialog has to close without a click once the work is
  // done.
  test::WhenModal("keyFileCreationDialog", [](QWidget*) {});
  EXPECT_EQ(RunKeyFileCreationDialog(nullptr, Request(path, 2500)), 1);
  // The same keys as the engine makes from the same inputs.
  EXPECT_EQ(test::ReadFile(path).size(), 2500u * 8);
  // 2500 keys were made here and 100 in SetUp. The first 800 bytes agree, so a key does not depend
  // on how many are requested.
  EXPECT_EQ(test::ReadFile(path).substr(0, 800), test::ReadFile(keyFile));
}

TEST_F(KeyFileCreationTest, AbortKeepsAnExistingKeyFileAndTheWindowStaysLive) {
  const std::string before = test::ReadFile(keyFile);
  // The largest count keeps the work going long enough to be aborted midway. The target is the
  // existing key file, whose bytes must survive.
  KeyFileCreationDialog dialog(nullptr, Request(keyFile, kMaxKeyFileKeys));
  dialog.show();
  auto* created = Find<QLabel>(&dialog, "keysCreated");
  // Counts arrive while the work runs: the window is live.
  ASSERT_TRUE(test::WaitUntil([&] { return created->text().toULongLong() >= 2000; }));
  EXPECT_TRUE(dialog.running());
  EXPECT_EQ(MenuTexts(dialog), QStringList({"&Abort", "-", "About", "Help"}));
  // One button has two roles: it aborts while the work runs, then reads "OK" and closes the
  // window. Hence the second click on the same name below.
  Click(&dialog, ControlName(2998));
  ASSERT_TRUE(test::WaitUntil([&] { return !dialog.running(); }));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Find<QPushButton>(&dialog, ControlName(2998))->text(), "OK");
  // The keys counted so far have not touched the file at the target path.
  EXPECT_EQ(test::ReadFile(keyFile), before);
  Click(&dialog, ControlName(2998));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(KeyFileCreationTest, ClosedBeforeTheWorkBeginsCreatesNothing) {
  const std::string path = dir.File("never.key");
  {
    KeyFileCreationDialog dialog(nullptr, Request(path, 100));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);  // within the 50 ms before the work starts
    EXPECT_FALSE(dialog.isVisible());
    // Waits well past the 50 ms delay, so that a start still pending after the close would show up
    // here.
    QTest::qWait(150);
    EXPECT_FALSE(dialog.running());
  }
  EXPECT_EQ(test::ReadFile(path), "");
}

}  // namespace
}  // namespace tessaro::ui
