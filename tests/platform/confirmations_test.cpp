// The confirmation entry points: they reach the owner's dialogs when it has them, and give the
// negative answer (the safe one for every caller) when it has none.

#include "platform/confirmations.h"

#include <gtest/gtest.h>

#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// An owner whose dialogs answer 1 and change the setting they were given, so that a test can see
// both that the question arrived and that the record travels in and out.
class AnsweringOwner : public test::RecordingSink, public ConfirmationOwner {
 public:
  int ConfirmOutputExists(OutputExistsQuestion& q, OutputExistsAnswer* a) override {
    q.modeOverwrite = kOutputAdd;
    a->choice = OutputChoice::NewName;
    a->newPath = q.outputPath + ".new";
    return 1;
  }
  int ConfirmItemReplace(ItemReplaceQuestion& q) override {
    q.modeReplace = kItemAlways;
    return 1;
  }
  int ConfirmFileOverwrite(FileOverwriteQuestion& q) override {
    if (q.modeOverWrite) q.modeOverWrite = kItemNewer;
    return 1;
  }
  int ConfirmItemWipe(ItemWipeQuestion& q) override {
    q.confirmWipe = false;
    return 1;
  }
  int ConfirmCancel(CancelQuestion& q) override {
    if (q.confirmCancel) q.confirmCancel = false;
    return 1;
  }
};

// Every entry point once, with the owner given; returns the answers in a fixed order.
std::vector<int> AskAll(UiSink* owner) {
  OutputExistsQuestion out;
  out.outputPath = "/tmp/a.ksv98";
  OutputExistsAnswer outAnswer;
  ItemReplaceQuestion replace;
  FileOverwriteQuestion overwrite;
  overwrite.modeOverWrite = kItemAsk;
  ItemWipeQuestion wipe;
  CancelQuestion cancel;
  cancel.text = "Do you want to abort the current thread ?";
  cancel.confirmCancel = true;
  return {AskOutputExists(owner, out, &outAnswer),
          AskItemReplace(owner, replace),
          AskFileOverwrite(owner, overwrite),
          AskItemWipe(owner, wipe),
          AskCancel(owner, cancel),
          AskQuestion(owner, "Confirm Folder Creation", "?")};
}

TEST(Confirmations, OwnersWithoutDialogsGetTheNegativeAnswer) {
  test::RecordingSink plain;  // no ConfirmationOwner; its Ask answers Cancel
  EXPECT_EQ(AskAll(nullptr), std::vector<int>(6, 0));
  EXPECT_EQ(AskAll(&plain), std::vector<int>(6, 0));
  ASSERT_EQ(plain.questions.size(), 1u);  // only the yes/no question goes through Ask
  EXPECT_EQ(plain.questions[0].caption, "Confirm Folder Creation");
}

TEST(Confirmations, QuestionIsYesOnlyForYes) {
  for (Answer a : {Answer::Yes, Answer::No, Answer::Cancel, Answer::Ok}) {
    test::RecordingSink sink;
    sink.QueueAnswer(a);
    EXPECT_EQ(AskQuestion(&sink, "", "Do you want to update your registry key"), a == Answer::Yes ? 1 : 0);
  }
}

TEST(Confirmations, DialogOwnersAnswerAndHandBackTheSetting) {
  AnsweringOwner owner;
  owner.QueueAnswer(Answer::Yes);
  EXPECT_EQ(AskAll(&owner), std::vector<int>(6, 1));

  OutputExistsQuestion out;
  out.outputPath = "/tmp/a.ksv98";
  OutputExistsAnswer answer;
  ASSERT_EQ(AskOutputExists(&owner, out, &answer), 1);
  EXPECT_EQ(out.modeOverwrite, kOutputAdd);
  EXPECT_EQ(answer.choice, OutputChoice::NewName);
  EXPECT_EQ(answer.newPath, "/tmp/a.ksv98.new");
  EXPECT_EQ(AskOutputExists(&owner, out, nullptr), 0) << "no place for the answer";

  FileOverwriteQuestion outsideWizard;  // no setting: stays without one
  AskFileOverwrite(&owner, outsideWizard);
  EXPECT_FALSE(outsideWizard.modeOverWrite.has_value());

  ItemWipeQuestion wipe;
  AskItemWipe(&owner, wipe);
  EXPECT_FALSE(wipe.confirmWipe);
}

}  // namespace
}  // namespace tessaro
