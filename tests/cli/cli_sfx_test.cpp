// tessaro-cli encrypt --sfx: the extractor program, then the very archive the plain command writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "resources/stored_extractor.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::CliRun;
using test::ReadFile;
namespace fs = std::filesystem;

// Runs tessaro-cli on a small folder and checks the self-extracting output: SfxStubSize bytes of
// extractor, then the same bytes the plain command writes. CliSfxTest lays out two source files,
// and its Encrypt helper repeats one key and one IV for each encryption. The test needs that,
// since it makes a plain archive and an --sfx one from the same folder and compares them byte by
// byte before listing and decrypting the second.
class CliSfxTest : public test::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    a = dir.Write("src/a.txt", test::TextBytes(30000));
    b = dir.Write("src/sub/b.bin", test::RandomBytes(20000, 1));
  }
  // The fixed --iv-hex keeps two runs over the same input comparable; an IV that differed between
  // them would break the byte comparison in the test.
  CliRun Encrypt(std::vector<std::string> args) {
    std::vector<std::string> all = {"encrypt", "--key", "k", "--iv-hex", "0102030405060708", "-q"};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all);
  }
  std::string a, b;
};

TEST_F(CliSfxTest, TheExtractorThenThePlainArchiveWhichListAndDecryptRead) {
  if (!HasStoredExtractor()) {
    const CliRun r = Encrypt({"--sfx", "--archive", "x.ksv98", "src"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("built without the extractor"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.File("x.ksv98.exe")));
    GTEST_SKIP() << "this build has no extractor program";
  }
  CliRun r = Encrypt({"--archive", "all.ksv98", "src"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The same --archive name as before, but the output gets ".exe" added, so all.ksv98 stays in
  // place for the comparison.
  r = Encrypt({"--sfx", "--archive", "all.ksv98", "src"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string plain = ReadFile(dir.File("all.ksv98"));
  const std::string sfx = ReadFile(dir.File("all.ksv98.exe"));
  // This has to be an ASSERT: compare throws std::out_of_range when its start lies beyond the end
  // of sfx.
  ASSERT_EQ(sfx.size(), plain.size() + SfxStubSize);
  EXPECT_TRUE(sfx.compare(SfxStubSize, std::string::npos, plain) == 0);
  EXPECT_EQ(GetArchiveKind(dir.File("all.ksv98.exe")), ArchiveKind::SelfExtractingArchive);

  const CliRun plainList = Run({"list", "all.ksv98"});
  const CliRun sfxList = Run({"list", "all.ksv98.exe"});
  ASSERT_EQ(sfxList.status, 0) << sfxList.err;
  EXPECT_EQ(sfxList.out, plainList.out);
  r = Run({"decrypt", "--output", "out", "--key", "k", "-q", "all.ksv98.exe"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/src/a.txt")), ReadFile(a));
  EXPECT_EQ(ReadFile(dir.File("out/src/sub/b.bin")), ReadFile(b));

  // A name that ends in ".exe" in any case keeps it; one output per input gets ".exe" after its extension.
  ASSERT_EQ(Encrypt({"--sfx", "--archive", "REPORT.EXE", "src/a.txt"}).status, 0);
  EXPECT_EQ(GetArchiveKind(dir.File("REPORT.EXE")), ArchiveKind::SelfExtractingArchive);
  EXPECT_FALSE(fs::exists(dir.File("REPORT.EXE.exe")));
  ASSERT_EQ(Encrypt({"--sfx", "--extension", "enc", "src"}).status, 0);
  EXPECT_EQ(GetArchiveKind(a + ".enc.exe"), ArchiveKind::SelfExtractingArchive);
  EXPECT_EQ(GetArchiveKind(b + ".enc.exe"), ArchiveKind::SelfExtractingArchive);
}

}  // namespace
}  // namespace tessaro
