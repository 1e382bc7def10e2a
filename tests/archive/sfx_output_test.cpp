// Self-extracting outputs: the stored extractor, the ".exe" names, and encode writing, adding to and
// converting such archives.

#include "archive/sfx_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/compression.h"
#include "resources/message_ids.h"
#include "resources/stored_extractor.h"
#include "tests/archive/job_fixture.h"

namespace tessaro {
namespace {

using test::ReadFile;

TEST(SfxNameTest, ExeIsAppendedUnlessTheExtensionIsExeInAnyCase) {
  const struct {
    const char* name;
    const char* sfx;
  } cases[] = {
      {"/d/report.EXE", "/d/report.EXE"},         {"/d/report.Exe", "/d/report.Exe"},
      {"/d/report.exe", "/d/report.exe"},         {"/d/report.ksv98", "/d/report.ksv98.exe"},
      {"/d/report", "/d/report.exe"},             {"/d/report.exe.bak", "/d/report.exe.bak.exe"},
      {"/d/old.exe/report", "/d/old.exe/report.exe"}, {"/d/report.exex", "/d/report.exex.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithSfxExtension(c.name), c.sfx) << c.name;
}

class SfxTest : public test::JobFixture {
 protected:
  void SetUp() override {
    if (!HasStoredExtractor()) GTEST_SKIP() << "this build has no extractor program";
    JobFixture::SetUp();
  }
  // The extractor program as write_sfx and unzip give it.
  std::string Extractor() {
    const std::string stored = dir.File("stored.gz"), program = dir.File("program");
    EXPECT_EQ(write_sfx(&owner, stored), static_cast<int>(StoredExtractor().size()));
    EXPECT_EQ(unzip(&owner, stored, program, nullptr), 1);
    std::string bytes = ReadFile(program);
    std::filesystem::remove(stored);
    std::filesystem::remove(program);
    return bytes;
  }
};

TEST_F(SfxTest, TheStoredExtractorExpandsToTheProgramOfItsFixedSize) {
  const std::string program = Extractor();
  EXPECT_EQ(program.size(), SfxStubSize);
#ifdef TESSARO_SFX_STUB
  EXPECT_EQ(program, ReadFile(TESSARO_SFX_STUB));
#endif
  // write_sfx replaces what is there and reports a file it cannot create.
  const std::string stored = dir.Write("stored.gz", std::string(200000, 'x'));
  EXPECT_EQ(write_sfx(&owner, stored), static_cast<int>(StoredExtractor().size()));
  EXPECT_EQ(ReadFile(stored).size(), StoredExtractor().size());
  EXPECT_EQ(write_sfx(&owner, dir.File("missing/stored.gz")), 0);
  EXPECT_EQ(LastErrorCode.load(), kMsgCreateFileWrite);
  ASSERT_FALSE(owner.errors.empty());
  EXPECT_EQ(owner.errors.back().caption, "write_sfx()");
}

// Adding to a self-extracting archive keeps its entries, behind a new extractor while the switch is on
// and as a plain archive once it is off; a plain archive of an ".exe" name added to with the switch on
// becomes self-extracting.
TEST_F(SfxTest, AddingKeepsTheEntriesAndFollowsTheSwitch) {
  const std::string program = Extractor();
  const std::string x = dir.Write("x.txt", "x"), y = dir.Write("y.txt", "yy"), z = dir.Write("z.txt", "zzz"),
                    w = dir.Write("w.txt", "wwww");
  ArchiveJob job = EncryptJob();
  job.selfExtracting = true;
  OutputGroup first = Group(dir.File("s.ksv98"), {x});
  ASSERT_EQ(encode(job, &first), 1);
  const std::string sfx = dir.File("s.ksv98.exe");
  ASSERT_EQ(first.szPath, sfx);
  EXPECT_EQ(GetArchiveKind(sfx), ArchiveKind::SelfExtractingArchive);

  job.overwritePolicy = kOutputAdd;
  const struct {
    bool selfExtracting;
    const std::string& source;
    ArchiveKind kind;
    std::vector<std::string> names;
  } steps[] = {
      {true, y, ArchiveKind::SelfExtractingArchive, {y, x}},
      {false, z, ArchiveKind::PlainArchive, {z, y, x}},
      {true, w, ArchiveKind::SelfExtractingArchive, {w, z, y, x}},
  };
  for (const auto& step : steps) {
    job.selfExtracting = step.selfExtracting;
    OutputGroup add = Group(sfx, {step.source});
    ASSERT_EQ(encode(job, &add), 1) << step.source;
    EXPECT_EQ(add.szPath, sfx);
    EXPECT_EQ(GetArchiveKind(sfx), step.kind) << step.source;
    EXPECT_EQ(EntryNames(sfx), step.names) << step.source;
    const std::string bytes = ReadFile(sfx);
    EXPECT_EQ(bytes.compare(0, program.size(), program) == 0, step.selfExtracting) << step.source;
  }
  EXPECT_TRUE(FilesIn(temp()).empty());
}

// The extractor cannot be written (the disk is full for it): the job fails with write_sfx's message, the
// old output stays byte for byte and no temporary file is left, neither in the temporary folder nor
// beside the output.
TEST_F(SfxTest, AFailingWriteSfxLeavesTheOutputAndNoTemporaryFile) {
  const std::string x = dir.Write("x.txt", "x");
  ArchiveJob job = EncryptJob();
  OutputGroup group = Group(dir.File("s.exe"), {x});
  ASSERT_EQ(encode(job, &group), 1);
  const std::string before = ReadFile(group.szPath);
  for (const uint32_t policy : {kOutputOverwrite, kOutputAdd}) {
    job.files = JobFiles{};
    job.selfExtracting = true;
    job.overwritePolicy = policy;
    owner.errors.clear();
    {
      test::FileSizeLimit full(StoredExtractor().size() / 2);
      EXPECT_EQ(encode(job, &group), 0) << policy;
    }
    EXPECT_EQ(LastErrorCode.load(), kMsgWrite) << policy;
    ASSERT_FALSE(owner.errors.empty());
    EXPECT_EQ(owner.errors.back().caption, "write_sfx()");
    EXPECT_EQ(group.szPath, dir.File("s.exe"));
    EXPECT_EQ(ReadFile(group.szPath), before) << policy;
    EXPECT_TRUE(FilesIn(temp()).empty()) << policy;
    job.files = JobFiles{};
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{group.szPath, x})) << policy;
  }
}

}  // namespace
}  // namespace tessaro
