// The confirmation dialogs: their results, and the settings each one hands back for the rest of the run.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "crypto/typed_key.h"
#include "keys/ui/hex_code_dialog.h"
#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/confirm_key_dialog.h"
#include "operations/ui/file_overwrite_dialog.h"
#include "operations/ui/item_replace_dialog.h"
#include "operations/ui/item_wipe_dialog.h"
#include "operations/ui/output_exists_dialog.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "widgets/dialog_support.h"
#include "widgets/question_dialog.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// Drives the confirmation dialogs with clicks, typed text and Escape, then checks the result and
// what was written back. A test usually fills in a question object, builds the dialog over it and
// passes an action to Run, which reports 1, 0 or, for a dialog still open, -1. The dialogs work on
// the caller's object by reference, so the stored setting or restored key is read from that object
// afterwards. When a click opens a second modal window, its answer has to be queued before that
// click. The key and output fixtures and the two parameterized ones derive from this class and
// share its helpers.
class ConfirmDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApplication(); }

  // Shows the dialog, runs `act` on it and returns its result (-1 while it is still open).
  static int Run(QDialog& dialog, const std::function<void(QDialog&)>& act) {
    // QDialog uses 0 for a rejected dialog, so -1 is set first to keep "no answer given" apart
    // from "No" or Cancel.
    dialog.setResult(-1);
    // show() returns at once, unlike exec(), so the action runs right here and a dialog that
    // refuses to close cannot block the test.
    dialog.show();
    act(dialog);
    return dialog.isVisible() ? -1 : dialog.result();
  }
  static void Escape(QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }
  static QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) texts << a->text();
    }
    // The caller hands over ownership of the menu, so it must not touch the menu or its actions
    // after this call. The texts are copies and outlive it.
    delete menu;
    return texts;
  }
};

// "Confirm Cancel": both buttons store the box; Escape does nothing.
struct CancelCase {
  // The parameterized test presses Escape for a null button. Result -1 means the dialog is still
  // open, and `setting` is what the question must hold afterwards.
  const char* button;  // nullptr: Escape
  bool uncheck;
  int result;
  bool setting;
};

// GoogleTest finds this overload by argument-dependent lookup and prints, for instance, "btnNo
// unchecked" instead of the raw bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << (c.button ? c.button : "Escape") << (c.uncheck ? " unchecked" : "");
}

class ConfirmCancelTest : public ConfirmDialogTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ConfirmCancelTest, AnswersAndStoresTheBox) {
  const CancelCase& c = GetParam();
  CancelQuestion q;
  q.text = "Do you want to abort the current thread ?";
  // A value in this optional means there is a setting to hand back. The test for use outside a
  // wizard leaves it empty.
  q.confirmCancel = true;
  ConfirmCancelDialog dialog(nullptr, q);
  EXPECT_EQ(dialog.windowTitle(), "Confirm Cancel");
  EXPECT_TRUE(Find<QCheckBox>(&dialog, "confirmCheck")->isChecked());
  const int result = Run(dialog, [&](QDialog& d) {
    if (c.uncheck) Find<QCheckBox>(&d, "confirmCheck")->click();
    if (c.button)
      Click(&d, c.button);
    else
      Escape(d);
  });
  EXPECT_EQ(result, c.result);
  // For Escape the box was unchecked but the setting is still true: clicking the box alone changes
  // nothing, the store happens when a button closes the dialog.
  EXPECT_EQ(q.confirmCancel, std::optional<bool>(c.setting));
}

// Both buttons appear with the box left alone and with it unchecked, which shows that the answer
// and the stored setting do not depend on each other.
INSTANTIATE_TEST_SUITE_P(Answers, ConfirmCancelTest,
                         ::testing::Values(CancelCase{"btnYes", false, 1, true}, CancelCase{"btnNo", false, 0, true},
                                           CancelCase{"btnNo", true, 0, false},  // no more questions this run
                                           CancelCase{"btnYes", true, 1, false},
                                           CancelCase{nullptr, true, -1, true}));  // must be answered

TEST_F(ConfirmDialogTest, ConfirmCancelOutsideAWizardRemembersTheBoxItself) {
  CancelQuestion first;
  first.text = "Do you want to abort the download ?";
  ConfirmCancelDialog one(nullptr, first);
  Run(one, [](QDialog& d) {
    Find<QCheckBox>(&d, "confirmCheck")->setChecked(false);
    Click(&d, "btnNo");
  });
  EXPECT_FALSE(first.confirmCancel.has_value()) << "no setting outside a wizard";
  // The copy still has no setting, so the unchecked box in the second dialog can't come from the
  // question. It comes from state kept between the two dialogs.
  CancelQuestion second = first;
  ConfirmCancelDialog two(nullptr, second);
  EXPECT_FALSE(Find<QCheckBox>(&two, "confirmCheck")->isChecked()) << "the state of the last closing";
  // Closing with the box checked again leaves the remembered state checked for whichever dialog
  // asks next.
  Run(two, [](QDialog& d) {
    Find<QCheckBox>(&d, "confirmCheck")->setChecked(true);
    Click(&d, "btnYes");
  });
  EXPECT_EQ(MenuTexts(two.BuildContextMenu()), (QStringList{"Confirm Cancel", "&No", "&Yes", "About"}));
}

TEST_F(ConfirmDialogTest, QuestionIsYesOnlyForYes) {
  // The cast is needed because the loop deduces one element type from the list, and a bare nullptr
  // would not deduce to const char*.
  for (const char* button : {"btnYes", "btnNo", static_cast<const char*>(nullptr)}) {
    QuestionDialog dialog(nullptr, "Confirm Folder Creation",
                          "Folder '/x' does not exist ! Do you want to create it ?");
    EXPECT_EQ(dialog.windowTitle(), "Confirm Folder Creation");
    const int result = Run(dialog, [&](QDialog& d) {
      if (button)
        Click(&d, button);
      else
        Escape(d);
    });
    // The null check comes first because a std::string must not be built from a null pointer.
    // Comparing as std::string compares the characters, where == on two pointers would compare
    // addresses.
    EXPECT_EQ(result, button && std::string(button) == "btnYes" ? 1 : 0) << (button ? button : "Escape");
  }
  QuestionDialog empty(nullptr, "", "Do you want to update your registry key 'a' with 'b'");
  EXPECT_EQ(MenuTexts(empty.BuildContextMenu()), (QStringList{"&No", "&Yes", "About"}));
}

// "Confirmation Required": the key typed again must give the same hexadecimal text.
class ConfirmKeyTest : public ConfirmDialogTest {
 protected:
  // "Secret12" as the wizard keeps it.
  SecretBuffer key{"5365637265743132"};
  // Key slot 2, not logged in, and neither the stored-key hook nor the hexadecimal entry hook set.
  // Tests that need these fill them in before building a dialog.
  KeyConfirmation options{2, false, nullptr, nullptr};
  test::ModalAnswerQueue answers_;  // a match shows no box

  // Types `typed` and presses OK. With `refused`, a mismatch is expected: it shows "Keys do not match".
  int TypeAndConfirm(const QString& typed, bool* refused = nullptr) {
    // The dialog is local, so it is destroyed before the caller looks at `key`. That is why the
    // key can be checked even after a refusal, when Run returned while the dialog was still open.
    ConfirmKeyDialog dialog(nullptr, key, options);
    EXPECT_TRUE(key.empty()) << "the working key is cleared while the dialog asks";
    if (refused) test::QueueAnswer({.textContains = "Keys do not match", .caption = "OnOK()"});
    // Taken before the click, so that the check below can demand exactly one new message box,
    // owned by this dialog, rather than one left from an earlier step.
    const size_t asked = test::AskedModals().size();
    return Run(dialog, [&](QDialog& d) {
      Find<QLineEdit>(&d, "ctl2300")->setText(typed);
      Click(&d, ControlName(kOkButton));
      if (refused) *refused = test::AskedModals().size() == asked + 1 && test::AskedModals().back().owner == &d;
    });
  }
};

TEST_F(ConfirmKeyTest, TheSameKeyConfirms) {
  EXPECT_EQ(TypeAndConfirm("Secret12"), 1);
  EXPECT_EQ(key.view(), "5365637265743132");
}

TEST_F(ConfirmKeyTest, AShortKeyConfirmsTheKeyItWasMadeFrom) {
  // The wizards make a typed key into key material with zero bytes after the text.
  std::string first = TypedTextToKeyHex("abc", 8);
  key = SecretBuffer(first);
  // "abc" is 61 62 63, and five zero bytes fill it up to 8. The dialog has to pad the retyped text
  // in the same way, or a short key could not be confirmed.
  EXPECT_EQ(TypeAndConfirm("abc"), 1);
  EXPECT_EQ(key.view(), "6162630000000000");
}

// QLineEdit cuts text given to setText at its maximum length, so with a limit of 8 these 17
// characters become "Secret12".
TEST_F(ConfirmKeyTest, OnlyTheFirstKeyLengthCharactersCount) { EXPECT_EQ(TypeAndConfirm("Secret12 and more"), 1); }

TEST_F(ConfirmKeyTest, AKeyInAnotherCaseIsRefusedAndTheDialogStays) {
  bool refused = false;
  // The comparison is of bytes: "SECRET12" starts 53 45 while the key starts 53 65, so a
  // difference in case alone is a mismatch.
  EXPECT_EQ(TypeAndConfirm("SECRET12", &refused), -1);
  EXPECT_TRUE(refused);
  EXPECT_EQ(key.view(), "5365637265743132") << "the first key is back when the dialog ends";
}

TEST_F(ConfirmKeyTest, CancelAndEscapeRestoreTheKey) {
  for (bool escape : {false, true}) {
    // The second pass builds its dialog over the same `key`, so it depends on the first pass
    // having put the key back.
    ConfirmKeyDialog dialog(nullptr, key, options);
    const int result = Run(dialog, [&](QDialog& d) {
      Find<QLineEdit>(&d, "ctl2300")->setText("typed");
      if (escape)
        Escape(d);
      else
        Click(&d, "btnCancel");
    });
    EXPECT_EQ(result, 0);
    // The dialog object still exists here, so the key is restored when the dialog closes and not
    // just when it is destroyed. The text "typed" must leave no trace in it.
    EXPECT_EQ(key.view(), "5365637265743132");
  }
}

TEST_F(ConfirmKeyTest, ShowsTheKeyLengthOfTheSlotAndLimitsTheField) {
  // The field's limit equals the key length in bytes, since each character supplies one byte: slot
  // 9 takes 56 characters for a 56-byte key.
  struct {
    int keyId;
    const char* text;
    int length;
  } cases[] = {{1, "Key Length: 8 Bytes", 8},
               {5, "Key Length: 16 Bytes", 16},
               {6, "Key Length: 24 Bytes", 24},
               {9, "Key Length: 56 Bytes", 56}};
  for (const auto& s : cases) {
    options.keyId = s.keyId;
    ConfirmKeyDialog dialog(nullptr, key, options);
    EXPECT_EQ(Find<QLabel>(&dialog, "ctl2204")->text(), s.text);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "ctl2300")->maxLength(), s.length);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "ctl2300")->echoMode(), QLineEdit::Password);
    // This dialog was never shown, yet it has emptied `key`. Rejecting it gives the key back
    // before the next pass takes it.
    dialog.reject();
  }
}

TEST_F(ConfirmKeyTest, DefaultNeedsALoginAndConfirmsTheStoredKey) {
  // Slot 2 yields the matching key and any other slot yields "00", so asking for the wrong slot
  // would make the confirmation fail.
  options.defaultKeyHex = [](int keyId) { return SecretBuffer(keyId == 2 ? "5365637265743132" : "00"); };
  {
    // The stored-key hook is already set here, so the disabled Default button is due to `loggedIn`
    // being false. Hex is disabled because `hexEntry` is null.
    ConfirmKeyDialog refused(nullptr, key, options);
    EXPECT_FALSE(Find<QPushButton>(&refused, "btnDefault")->isEnabled()) << "disabled when the login was refused";
    EXPECT_FALSE(Find<QPushButton>(&refused, "btnHex")->isEnabled()) << "no hexadecimal entry here";
    // Ends this dialog so that `key` is filled again before the next dialog takes it over.
    refused.reject();
  }
  options.loggedIn = true;
  ConfirmKeyDialog dialog(nullptr, key, options);
  const int result = Run(dialog, [](QDialog& d) {
    Click(&d, "btnDefault");
    Click(&d, ControlName(kOkButton));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(MenuTexts(dialog.BuildContextMenu()), (QStringList{"&Default", "&Hex", "&Cancel", "OK", "About"}));
}

TEST_F(ConfirmKeyTest, HexEntryConfirmsWhatItReturns) {
  // The Hex Code dialog of the slot, over this one: the key typed there in hexadecimal is confirmed.
  options.hexEntry = [](QWidget* parent, int keyId) { return RunHexCodeDialog(parent, "", {keyId, true, nullptr}); };
  ConfirmKeyDialog dialog(nullptr, key, options);
  // Registered before Run, because the click on "btnHex" opens the inner dialog and doesn't return
  // until that dialog has closed.
  test::WhenModal("dlg370", [&](QWidget* hex) {
    EXPECT_EQ(hex->parentWidget(), &dialog);
    EXPECT_EQ(hex->windowTitle(), "DES CBC ( 8 Byte Key)");
    // The digits below have to be read as hexadecimal. As plain text, the same 16 characters would
    // be 16 bytes and not the 8 of "Secret12".
    Find<QRadioButton>(hex, "hexView")->click();
    auto* field = Find<QLineEdit>(hex, "keyField");
    // Selecting everything makes the typed digits replace whatever the field holds instead of
    // being added to it.
    field->selectAll();
    QTest::keyClicks(field, "5365637265743132");
    Click(hex, ControlName(2999));
  });
  EXPECT_EQ(Run(dialog,
                [](QDialog& d) {
                  Click(&d, "btnHex");
                  Click(&d, ControlName(kOkButton));
                }),
            1);
}

// "Output file already exists".
class OutputExistsTest : public ConfirmDialogTest {
 protected:
  OutputExistsTest() {
    q.outputPath = "/data/archive.ksv98";
    // The starting point is an existing file that is an archive, which is what enables "Add".
    q.facts = {true, true, "Date: 12/15/2026  10:42:07, Size: 1048576 bytes"};
    q.modeOverwrite = kOutputAsk;
  }
  OutputExistsQuestion q;
  OutputExistsAnswer answer;
  test::ModalAnswerQueue answers_;  // "&New"'s Save As dialog
};

TEST_F(OutputExistsTest, AddAndOverwriteStoreTheComboChoice) {
  // Both cases set the combo box to Overwrite, even the one that presses Add. The button decides
  // about this file, while the combo box decides what is stored for later ones.
  struct {
    const char* button;
    OutputChoice choice;
  } cases[] = {{"btnAdd", OutputChoice::Add}, {"btnOverwrite", OutputChoice::Overwrite}};
  for (const auto& c : cases) {
    // The question is shared by all passes, so the value stored by the previous one has to be
    // reset or the check at the end would pass by itself.
    q.modeOverwrite = kOutputAsk;
    OutputExistsDialog dialog(nullptr, q, answer);
    EXPECT_EQ(Find<QLabel>(&dialog, "outputDateSize")->text().toStdString(), q.facts.dateSizeLine);
    const int result = Run(dialog, [&](QDialog& d) {
      Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kOutputOverwrite);
      Click(&d, c.button);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answer.choice, c.choice);
    EXPECT_TRUE(answer.newPath.empty());
    EXPECT_EQ(q.modeOverwrite, kOutputOverwrite);
  }
}

TEST_F(OutputExistsTest, CancelAndEscapeEndWithoutStoring) {
  for (bool escape : {false, true}) {
    q.modeOverwrite = kOutputAdd;
    OutputExistsDialog dialog(nullptr, q, answer);
    EXPECT_EQ(Find<QComboBox>(&dialog, "modeCombo")->currentText(), "Add");
    const int result = Run(dialog, [&](QDialog& d) {
      // The choice is moved away from the stored Add, so an unwanted store on Cancel or Escape
      // would show up as Ask.
      Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kOutputAsk);
      if (escape)
        Escape(d);
      else
        Click(&d, "btnCancel");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(q.modeOverwrite, kOutputAdd);
  }
}

TEST_F(OutputExistsTest, AddIsOnlyForArchives) {
  q.facts.isArchive = false;
  OutputExistsDialog dialog(nullptr, q, answer);
  EXPECT_FALSE(Find<QPushButton>(&dialog, "btnAdd")->isEnabled());
  QMenu* menu = dialog.BuildContextMenu();
  // The action must be read before MenuTexts is called, because that deletes the menu together
  // with its actions.
  EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "nor its menu entry";
  EXPECT_EQ(MenuTexts(menu), (QStringList{"&Add", "&New", "&Overwrite", "&Cancel", "About"}));
}

TEST_F(OutputExistsTest, NewWithAnExistingNameStaysOpenWithItsDetails) {
  q.facts.isArchive = false;
  // The dialog calls this hook with the name chosen under "&New". The result says that the file
  // exists, and that it is an archive only if exactly the chosen path was passed on.
  q.examine = [](const std::string& path) {
    return OutputFileFacts{true, path == "/data/other.ksv98", "Date: 01/02/2026  03:04:05, Size: 77 bytes"};
  };
  OutputExistsDialog dialog(nullptr, q, answer);
  test::QueueFileDialogAnswer(QStringLiteral("/data/other.ksv98"));
  // The click runs the whole path: the queued file name comes back, the hook examines it, and
  // because the file exists the dialog shows its details and asks again.
  const int result = Run(dialog, [](QDialog& d) { Click(&d, "btnNew"); });
  EXPECT_EQ(result, -1) << "stays open";
  EXPECT_EQ(Find<QLabel>(&dialog, "outputPath")->text(), "/data/other.ksv98");
  EXPECT_EQ(Find<QLabel>(&dialog, "outputDateSize")->text(), "Date: 01/02/2026  03:04:05, Size: 77 bytes");
  EXPECT_TRUE(Find<QPushButton>(&dialog, "btnAdd")->isEnabled()) << "the new file is an archive";
  // The dialog is still open after Run, so the second answer is clicked directly. It now applies
  // to the new name, not to the path the question started with.
  Click(&dialog, "btnAdd");
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(answer.choice, OutputChoice::Add);
  EXPECT_EQ(answer.newPath, "/data/other.ksv98") << "adding goes to the name chosen";
  // A save dialog over this one, on the existing name; this dialog's buttons decide about existing files.
  ASSERT_EQ(test::AskedModals().size(), 1u);
  // The size assertion above is fatal, so the entry at index 0 is sure to exist here.
  const test::AskedModal& asked = test::AskedModals()[0];
  EXPECT_EQ(asked.owner, &dialog);
  EXPECT_EQ(asked.caption, QStringLiteral("Please enter an output filename !"));
  EXPECT_TRUE(asked.file.save);
  EXPECT_EQ(asked.file.start, QStringLiteral("/data/archive.ksv98"));
  EXPECT_FALSE(asked.file.confirmOverwrite);
}

TEST_F(OutputExistsTest, NewWithAFreeNameEndsWithIt) {
  // With `convertToSfx` set, ".exe" is added to the whole name, giving "new.ksv98.exe", unless the
  // name already ends in it in either case: "new.EXE" stays as it is.
  struct {
    bool sfx;
    const char* chosen;
    const char* expected;
  } cases[] = {{false, "/data/new.ksv98", "/data/new.ksv98"},
               {true, "/data/new.ksv98", "/data/new.ksv98.exe"},
               {true, "/data/new.EXE", "/data/new.EXE"},
               {true, "/data/new.exe", "/data/new.exe"}};
  for (const auto& c : cases) {
    q.convertToSfx = c.sfx;
    q.modeOverwrite = kOutputAsk;
    // Default facts stand for a name that is not taken, so the dialog has nothing more to ask and
    // closes with result 1.
    q.examine = [](const std::string&) { return OutputFileFacts{}; };
    OutputExistsDialog dialog(nullptr, q, answer);
    test::QueueFileDialogAnswer(QString::fromLatin1(c.chosen));
    const int result = Run(dialog, [](QDialog& d) {
      Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kOutputAdd);
      Click(&d, "btnNew");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answer.choice, OutputChoice::NewName);
    EXPECT_EQ(answer.newPath, c.expected);
    EXPECT_EQ(q.modeOverwrite, kOutputAdd);
  }
}

TEST_F(OutputExistsTest, CancellingTheNameDialogReturnsToTheQuestion) {
  OutputExistsDialog dialog(nullptr, q, answer);
  // An empty optional plays the user cancelling the save dialog. The question then stays open,
  // which Run reports as -1.
  test::QueueFileDialogAnswer(std::nullopt);
  EXPECT_EQ(Run(dialog, [](QDialog& d) { Click(&d, "btnNew"); }), -1);
  dialog.reject();
}

// "Confirm Item Replace" and "Confirm File Overwrite": buttons store the combo box, Escape does not.
struct ItemCase {
  // `stored` tells whether the combo box choice must reach the question. Skip returns 0 just as
  // Escape does, so the result alone can't tell the two apart.
  const char* button;  // nullptr: Escape
  int result;
  bool stored;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << (c.button ? c.button : "Escape"); }

class ExistingItemTest : public ConfirmDialogTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ExistingItemTest, ItemReplaceStoresModeReplace) {
  const ItemCase& c = GetParam();
  ItemReplaceQuestion q;
  q.entryName = "/home/u/report.doc";
  q.modeReplace = kItemAsk;
  ItemReplaceDialog dialog(nullptr, q);
  const int result = Run(dialog, [&](QDialog& d) {
    // The combo box is moved away from the initial Ask, so that stored and not stored give
    // different values below.
    Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kItemAlways);
    if (c.button)
      Click(&d, c.button);
    else
      Escape(d);
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(q.modeReplace, c.stored ? kItemAlways : kItemAsk);
}

TEST_P(ExistingItemTest, FileOverwriteStoresModeOverWriteInTheDecryptionWizard) {
  const ItemCase& c = GetParam();
  FileOverwriteQuestion q;
  q.existingPath = "/out/report.doc";
  // The setting is optional here, and giving it a value is what makes the dialog store one.
  q.modeOverWrite = kItemAsk;
  FileOverwriteDialog dialog(nullptr, q);
  const int result = Run(dialog, [&](QDialog& d) {
    Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kItemNewer);
    if (c.button)
      Click(&d, c.button);
    else
      Escape(d);
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(q.modeOverWrite, std::optional<uint32_t>(c.stored ? kItemNewer : kItemAsk));
}

// Each of the three cases runs both parameterized tests above, which makes six tests.
INSTANTIATE_TEST_SUITE_P(Answers, ExistingItemTest,
                         ::testing::Values(ItemCase{"btnYes", 1, true}, ItemCase{"btnSkip", 0, true},
                                           ItemCase{nullptr, 0, false}));

TEST_F(ConfirmDialogTest, ItemReplaceMenuSelectsTheRule) {
  ItemReplaceQuestion q;
  q.modeReplace = kItemNewer;
  ItemReplaceDialog dialog(nullptr, q);
  // Kept in a smart pointer rather than passed to MenuTexts, because one of its actions is
  // triggered further down and the menu must still exist then.
  std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) {
    // The + binds tighter than <<, so the star is joined to its own entry and marks the rule that
    // is checked.
    if (!a->isSeparator()) texts << a->text() + (a->isChecked() ? "*" : "");
  }
  EXPECT_EQ(texts, (QStringList{"Ask for action to take", "Never replace file", "Always replace file",
                                "Replace if file newer*", "Replace if file older", "&Skip", "&Yes", "About"}));
  // Index 2 is the third rule. Triggering it must have the same effect as choosing it in the combo
  // box, which the value stored by Skip proves.
  menu->actions()[2]->trigger();  // "Always", then Skip: this entry is kept, later ones replaced
  Click(&dialog, "btnSkip");
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(q.modeReplace, kItemAlways);
}

TEST_F(ConfirmDialogTest, FileOverwriteOutsideTheWizardStoresNothing) {
  FileOverwriteQuestion q;
  q.existingPath = "/out/report.doc";
  FileOverwriteDialog dialog(nullptr, q);
  EXPECT_EQ(Find<QComboBox>(&dialog, "modeCombo")->currentText(), "Ask");
  Run(dialog, [](QDialog& d) {
    Find<QComboBox>(&d, "modeCombo")->setCurrentIndex(kItemNever);
    Click(&d, "btnYes");
  });
  // "Never" in the combo box does not override the button: Yes still answers this question with 1.
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_FALSE(q.modeOverWrite.has_value());
  EXPECT_EQ(MenuTexts(dialog.BuildContextMenu()),
            (QStringList{"Ask User", "Never", "Always", "If Newer", "If Older", "&No", "&Yes", "About"}));
}

// "Confirm item wipe": the box is the setting itself.
TEST_F(ConfirmDialogTest, ItemWipeBoxChangesConfirmWipeAtOnce) {
  struct {
    const char* button;
    bool uncheck;
    int result;
  } cases[] = {{"btnYes", false, 1}, {"btnNo", false, 0}, {nullptr, false, 0}, {"btnNo", true, 0}, {nullptr, true, 0}};
  for (const auto& c : cases) {
    // A new question for each pass starts with `confirmWipe` true, so one pass can't hand its
    // unchecked box to the next.
    ItemWipeQuestion q;
    q.path = "/home/u/secret.txt";
    ItemWipeDialog dialog(nullptr, q);
    const int result = Run(dialog, [&](QDialog& d) {
      if (c.uncheck) {
        Find<QCheckBox>(&d, "confirmCheck")->click();
        EXPECT_FALSE(q.confirmWipe) << "changed before any answer";
      }
      if (c.button)
        Click(&d, c.button);
      else
        Escape(d);
    });
    EXPECT_EQ(result, c.result);
    // Neither No nor Escape takes the change back, unlike the cancel dialog, where unchecking
    // counts only after a button is pressed.
    EXPECT_EQ(q.confirmWipe, !c.uncheck);
  }
}

}  // namespace
}  // namespace tessaro::ui
