/*
 * Checks how encryption settings turn into a job that can be run, and how answers given during a
 * run find their way back into the settings. MakeEncryptionJobSetup yields three parts: the job,
 * the plan of outputs with their inputs, and the run options. The first two tests only inspect
 * these parts, so their paths need not exist. The last test runs three jobs in a row on real
 * files, all from one settings object: KeepJobAnswers changes it after the second run, and the
 * third job is built from the result. A setup must be gone before the next job writes the same
 * archive.
 */
#include "operations/encryption_job_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/settings_record.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::TextBytes;

// The job fields a settings record maps to, for one row of the table.
struct JobFields {
  // The rows of the table fill these fields by position, so a field added or moved here means
  // changing the braces of each row.
  uint8_t type, mode, order, compression;
  uint32_t overwrite, replace;
  bool wipe;
  int passes;
  bool zeros;
  uint32_t attributes;
  bool keepFolders;
};

TEST(EncryptionJobSetup, MapsEachSettingToItsJobField) {
  struct Case {
    const char* name;
    // Applied to settings that otherwise hold their defaults, while `expected` lists the full set
    // of fields. A setting that spills into a neighbouring field is therefore noticed as well.
    std::function<void(EncryptionSettings&)> change;
    JobFields expected;
  };
  const Case cases[] = {
      {"built-in defaults", [](EncryptionSettings&) {}, {3, 1, 1, 1, kOutputAsk, kItemAsk, false, 3, true, 0, false}},
      {"Triple DES ECB EDE, no compression",
       [](EncryptionSettings& s) {
         // The three zeros differ from the defaults of 1 in the first row; a setting that was not
         // carried over would leave its 1 behind.
         s.encryptionType = 2;
         s.encryptionMode = 0;
         s.encryptionOrder = 0;
         s.compressionType = 0;
       },
       {2, 0, 0, 0, kOutputAsk, kItemAsk, false, 3, true, 0, false}},
      {"no encryption", [](EncryptionSettings& s) { s.encryptionType = 0; },
       {0, 1, 1, 1, kOutputAsk, kItemAsk, false, 3, true, 0, false}},
      {"rules for existing outputs and entries",
       [](EncryptionSettings& s) {
         s.modeOverwrite = kOutputAdd;
         s.modeReplace = kItemOlder;
       },
       {3, 1, 1, 1, kOutputAdd, kItemOlder, false, 3, true, 0, false}},
      {"wiping the inputs",
       [](EncryptionSettings& s) {
         // Each value here differs from its default, for example 7 passes instead of 3.
         // wipeSubfolder = 1 is expected as keepFolders = true: the value is carried across as it
         // is, not inverted.
         s.wipeOnSuccess = 1;
         s.wipePasses = 7;
         s.writeZerosAtLastPass = 0;
         s.attributesWipe = 5;
         s.wipeSubfolder = 1;
       },
       {3, 1, 1, 1, kOutputAsk, kItemAsk, true, 7, false, 5, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncryptionSettings settings;
    // This folder and the flag below are the same for each row, so they are checked directly in
    // the loop and have no place in JobFields.
    settings.temporaryFolder = "/var/tmp/tessaro";
    settings.convertToSfx = 1;
    c.change(settings);
    const EncryptionJobSetup setup = MakeEncryptionJobSetup(settings, {"/in/a"}, "4142", "0102030405060708");
    const ArchiveJob& job = setup.job;
    const JobFields& e = c.expected;
    EXPECT_EQ(job.encryptionType, e.type);
    EXPECT_EQ(job.encryptionMode, e.mode);
    EXPECT_EQ(job.encryptionOrder, e.order);
    EXPECT_EQ(job.compressionType, e.compression);
    EXPECT_EQ(job.overwritePolicy, e.overwrite);
    EXPECT_EQ(job.replacePolicy, e.replace);
    EXPECT_EQ(job.key, "4142");
    EXPECT_EQ(job.iv, "0102030405060708");
    EXPECT_EQ(job.temporaryFolder, "/var/tmp/tessaro");
    EXPECT_TRUE(job.selfExtracting);
    // The run's own parts stay for the caller.
    EXPECT_EQ(job.window, nullptr);
    // The caller has to fill these in between making the setup and running it, as Setup further
    // down does with the window.
    EXPECT_EQ(job.log, nullptr);
    EXPECT_FALSE(setup.options.recordOutput);
    EXPECT_EQ(setup.options.wipeOnSuccess, e.wipe);
    EXPECT_EQ(setup.options.passes, e.passes);
    EXPECT_EQ(setup.options.zeros, e.zeros);
    EXPECT_EQ(setup.options.attributeMask, e.attributes);
    EXPECT_EQ(setup.options.keepFolders, e.keepFolders);
  }
}

TEST(EncryptionJobSetup, PlansOneArchiveOrOneOutputPerInputByOutputMode) {
  EncryptionSettings settings;
  settings.archiveName = "/out/all.ksv98";
  settings.extensionName = "enc";
  // Deliberately not in alphabetical order, so that a plan which sorted its inputs would fail.
  const std::vector<std::string> inputs{"/in/b", "/in/a"};

  // One archive for all inputs: its path is archiveName, and extensionName plays no part.
  settings.outputMode = 1;
  EncryptionJobSetup single = MakeEncryptionJobSetup(settings, inputs, "", "");
  ASSERT_EQ(single.plan.size(), 1u);
  EXPECT_EQ(single.plan[0].szPath, "/out/all.ksv98");
  ASSERT_EQ(single.plan[0].inputs.size(), 2u);
  EXPECT_EQ(single.plan[0].inputs[0].szPath, "/in/b");
  EXPECT_EQ(single.plan[0].inputs[1].szPath, "/in/a");
  EXPECT_TRUE(single.options.singleArchive);

  // One output per input: now archiveName is ignored, and a dot and the extension are added to the
  // whole input path, so "/in/b" gives "/in/b.enc".
  settings.outputMode = 0;
  EncryptionJobSetup perFile = MakeEncryptionJobSetup(settings, inputs, "", "");
  ASSERT_EQ(perFile.plan.size(), 2u);
  EXPECT_EQ(perFile.plan[0].szPath, "/in/b.enc");
  EXPECT_EQ(perFile.plan[1].szPath, "/in/a.enc");
  ASSERT_EQ(perFile.plan[1].inputs.size(), 1u);
  EXPECT_EQ(perFile.plan[1].inputs[0].szPath, "/in/a");
  EXPECT_FALSE(perFile.options.singleArchive);
}

class EncryptionJobAnswersTest : public test::JobFixture {
 protected:
  // The job `settings` make over `inputs`, owned by the scripted owner.
  EncryptionJobSetup Setup(const EncryptionSettings& settings, const std::vector<std::string>& inputs) {
    EncryptionJobSetup setup =
        MakeEncryptionJobSetup(settings, inputs, TypedTextToKeyHex("the secret key", 56), "0102030405060708");
    // The owner belongs to the fixture and so outlives the setups that point to it.
    setup.job.window = setup.job.progressList = &owner;
    return setup;
  }
};

TEST_F(EncryptionJobAnswersTest, AlwaysAnsweredInAJobHoldsForTheNextJobOfTheSameSettings) {
  const std::string a = dir.Write("src/a.txt", TextBytes(500));
  EncryptionSettings settings;
  settings.temporaryFolder = temp();
  settings.archiveName = dir.File("all.ksv98");
  settings.outputMode = 1;
  settings.modeOverwrite = kOutputOverwrite;
  settings.modeReplace = kItemAlways;
  {
    // A job holds its outputs until it ends.
    EncryptionJobSetup first = Setup(settings, {a});
    // This run only creates the archive with a.txt in it, which the second job must find for its
    // questions to come up.
    ASSERT_EQ(RunEncryptionJob(first.job, first.plan, first.options), 1);
  }

  // The archive exists and holds a.txt: both questions come, and the answers set "Always" for the run.
  settings.modeOverwrite = kOutputAsk;
  settings.modeReplace = kItemAsk;
  owner.outputAnswers = {{1, OutputChoice::Add, ""}};
  owner.replaceAnswers = {1};
  owner.ruleAfterAnswer = kItemAlways;
  {
    EncryptionJobSetup second = Setup(settings, {a});
    ASSERT_EQ(RunEncryptionJob(second.job, second.plan, second.options), 1) << LastErrorCode;
    // The output question comes first, then the one about the entry, which names the full path of
    // the input.
    EXPECT_EQ(owner.asked, (std::vector<std::string>{"output", "replace " + a}));
    // Takes the rules from the setup that was run, so it has to come after the run and before
    // `second` goes out of scope.
    KeepJobAnswers(second, settings);
  }
  EXPECT_EQ(settings.modeReplace, kItemAlways);
  // The single output question was answered with Add, yet the settings end up with
  // kOutputOverwrite: what is kept is the rule for the run, not the answer for one file.
  EXPECT_EQ(settings.modeOverwrite, kOutputOverwrite);

  // The next job of these settings asks nothing.
  owner.asked.clear();
  EncryptionJobSetup third = Setup(settings, {a});
  ASSERT_EQ(RunEncryptionJob(third.job, third.plan, third.options), 1);
  EXPECT_TRUE(owner.asked.empty());
}

}  // namespace
}  // namespace tessaro
