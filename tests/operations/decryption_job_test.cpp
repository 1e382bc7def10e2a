#include "operations/decryption_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "crypto/typed_key.h"
#include "resources/messages.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::ReadFile;
using test::TextBytes;
namespace fs = std::filesystem;

class DecryptionJobTest : public test::JobFixture {
 protected:
  // An archive `name` holding the file `source` (made with `content`), under the fixture's key or
  // another one; the source is removed, so only the archive holds it.
  std::string Archive(const std::string& name, const std::string& source, const std::string& content,
                      const std::string& typedKey = "") {
    const std::string path = dir.Write(source, content);
    ArchiveJob job = EncryptJob();
    if (!typedKey.empty()) job.key = TypedTextToKeyHex(typedKey, 56);
    OutputGroup group = Group(dir.File(name), {path});
    EXPECT_EQ(encode(job, &group), 1);
    fs::remove(path);
    return group.szPath;
  }
  std::vector<OutputGroup> Plan(const std::vector<std::string>& archives) {
    std::vector<OutputGroup> plan;
    for (const std::string& archive : archives) {
      ArchiveEntryList entries;
      EXPECT_EQ(GetArcFiles(nullptr, entries, archive), 1) << archive;
      OutputGroup group{archive, {}};
      for (const ArchiveEntryRecord& r : entries) group.inputs.push_back({r.szName});
      plan.push_back(std::move(group));
    }
    ComputeSkipCounts(kFolderNone, plan);
    return plan;
  }
  static DecryptionJobOptions Wiping() {
    DecryptionJobOptions options;
    options.wipeOnSuccess = true;
    options.passes = 1;
    return options;
  }
  size_t CrcMessages() const {
    return std::count_if(owner.errors.begin(), owner.errors.end(),
                         [](const auto& e) { return e.text.find("CRC error") != std::string::npos; });
  }
};

// Three archives wiped one by one, the second decrypting to a CRC error: the job page ends there (the
// third is neither decoded nor wiped); the command line's run goes on with the third. The failed archive
// is kept either way and the first stays wiped.
TEST_F(DecryptionJobTest, AFailedArchiveEndsTheJobOrOnlyItself) {
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "next input after failure" : "job ends");
    const std::string one = Archive("one.ksv98", "src/1.txt", "one");
    const std::string two = Archive("two.ksv98", "src/2.txt", TextBytes(3000), "another key");
    const std::string three = Archive("three.ksv98", "src/3.txt", "three");
    owner.errors.clear();
    DecryptionJobOptions options = Wiping();
    options.nextInputAfterFailure = goOn;
    size_t incomplete = 0;
    options.incompleteInputs = &incomplete;
    ArchiveJob job = DecryptJob(kFolderNone);
    EXPECT_EQ(RunDecryptionJob(job, Plan({one, two, three}), options), 0);
    EXPECT_EQ(LastErrorCode.load(), static_cast<uint32_t>(kMsgCrcError));
    EXPECT_EQ(CrcMessages(), 1u);
    EXPECT_EQ(incomplete, 1u);
    EXPECT_FALSE(fs::exists(one));
    EXPECT_EQ(ReadFile(out() + "/1.txt"), "one");
    EXPECT_TRUE(fs::exists(two));
    EXPECT_FALSE(fs::exists(out() + "/2.txt"));
    EXPECT_EQ(fs::exists(three), !goOn);
    EXPECT_EQ(fs::exists(out() + "/3.txt"), goOn);
    EXPECT_TRUE(FilesIn(temp()).empty());
    fs::remove_all(dir.File("src"));
    fs::remove_all(out());
    fs::create_directories(out());
    fs::remove(three);
  }
}

// Wiping on success never loses data. Kept, with a line that says why: an archive whose entry met a
// file the job restored from another archive (replaced it, or was kept out by it), and one whose entry
// could not be written (a folder stands at its name, to be replaced). A file of no known kind is passed
// over and kept. The others are wiped and the job succeeds.
TEST_F(DecryptionJobTest, WipesOnlyWhatCannotLoseData) {
  for (const uint32_t rule : {kItemAlways, kItemNever}) {
    const bool always = rule == kItemAlways;
    SCOPED_TRACE(always ? "always" : "never");
    const std::string first = Archive("first.ksv98", "one/x.txt", "first");
    const std::string second = Archive("second.ksv98", "two/x.txt", "second");
    const std::string blocked = Archive("blocked.ksv98", "src/y.txt", "y");
    const std::string good = Archive("good.ksv98", "src/z.txt", "z");
    const std::string unknown = dir.Write("notes.txt", "no archive");
    fs::create_directories(out() + "/y.txt/inside");
    owner.warnings.clear();
    owner.progress.clear();
    owner.errors.clear();
    DecryptionJobOptions options = Wiping();
    size_t incomplete = 0;
    options.incompleteInputs = &incomplete;
    ArchiveJob job = DecryptJob(kFolderNone, rule);
    // "Never" keeps out the entry that meets the folder by its rule; so only "Always" tries it.
    std::vector<OutputGroup> plan = Plan(always ? std::vector<std::string>{first, second, blocked, good}
                                                : std::vector<std::string>{first, second, good});
    plan.insert(plan.begin() + 2, OutputGroup{unknown, {{"x"}}});
    EXPECT_EQ(RunDecryptionJob(job, plan, options), 1);
    EXPECT_EQ(LastErrorCode.load(), 0u);
    EXPECT_EQ(ReadFile(out() + "/x.txt"), always ? "second" : "first");
    EXPECT_EQ(ReadFile(out() + "/z.txt"), "z");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::exists(unknown));
    EXPECT_TRUE(fs::exists(blocked));
    EXPECT_FALSE(fs::exists(good));
    EXPECT_EQ(incomplete, always ? 2u : 1u);
    EXPECT_EQ(owner.errors.size(), always ? 1u : 0u);  // the folder at y.txt
    std::vector<std::string> warnings = {
        second + ": Not wiped, one of its entries met a file this job had restored from another entry"};
    if (always) warnings.push_back(blocked + ": Not wiped, some of its selected entries were not restored");
    EXPECT_EQ(owner.warnings, warnings);
    EXPECT_EQ(std::count(owner.progress.begin(), owner.progress.end(), "Wiping first.ksv98"), 1);
    EXPECT_EQ(std::count(owner.progress.begin(), owner.progress.end(), "Wiping good.ksv98"), 1);
    EXPECT_EQ(std::count(owner.progress.begin(), owner.progress.end(), "Wiping second.ksv98"), 0);
    for (const std::string& f : {second, unknown, blocked}) fs::remove(f);
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

// Without "Wipe On Success" nothing is wiped and nothing is said about it; an abort ends the job before
// its next archive.
TEST_F(DecryptionJobTest, NoWipeWhenNotAskedAndAbortStopsBeforeTheNextArchive) {
  const std::string first = Archive("first.ksv98", "one/x.txt", "first");
  const std::string second = Archive("second.ksv98", "two/x.txt", "second");
  ArchiveJob job = DecryptJob(kFolderNone, kItemNever);
  EXPECT_EQ(RunDecryptionJob(job, Plan({first, second}), DecryptionJobOptions{}), 1);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_TRUE(owner.warnings.empty());

  fs::remove_all(out());
  fs::create_directories(out());
  AbortRequested = true;
  ArchiveJob aborted = DecryptJob(kFolderNone);
  EXPECT_EQ(RunDecryptionJob(aborted, Plan({first, second}), Wiping()), 0);
  EXPECT_EQ(LastErrorCode.load(), kAbortedByUser);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(FilesIn(out()).empty());
}

}  // namespace
}  // namespace tessaro
