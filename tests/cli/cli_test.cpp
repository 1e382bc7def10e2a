// tessaro-cli as scripts use it: exit statuses, round trips, rules, keys, questions, full disks.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "archive/output_lock.h"
#include "platform/file.h"
#include "platform/file_system_type.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::CliOptions;
using test::CliRun;
using test::ReadFile;
using test::RunCli;
namespace fs = std::filesystem;
using test::RandomBytes;
using test::TextBytes;

// Drives tessaro-cli through whole jobs and judges it from outside: exit status, standard error
// and what is left on disk. Tests call Run with an argument list; relative names resolve in the
// test folder, while dir.File gives the path the test itself reads. CliOptions adds an
// environment, a terminal with typed input or a file-size limit. Status 0 means success, 1 a job
// that failed or was partly refused, 2 a command line that cannot be used. Listed, built on Lines
// and Fields, turns list output into entry names for comparing an archive's contents and order.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at tabs. An empty field between two tabs is kept, but one after a final tab is not:
// "a\t\tb" gives three fields, "a\t" gives one and an empty line gives none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

// Gives each test the same three inputs under src: 30000 bytes of text, 20000 random bytes one
// folder deeper, and an empty file, so that a size of zero takes the same way through the program.
class CliTest : public test::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    a = dir.Write("src/a.txt", TextBytes(30000));
    b = dir.Write("src/sub/b.bin", RandomBytes(20000, 1));
    e = dir.Write("src/sub/empty", "");
  }
  // Entry names in archive order, taken from the first column of list. The exit status is not
  // looked at, so a failed run shows up only as names missing from the result.
  std::vector<std::string> Listed(const std::string& archive) {
    std::vector<std::string> names;
    for (const auto& line : Lines(Run({"list", archive}).out)) names.push_back(Fields(line)[0]);
    return names;
  }
  // The folder passed in is the restored counterpart of src, for instance out/src, so sub must
  // have been rebuilt too. The originals are read again here, so a test that has wiped them cannot
  // use this.
  void ExpectRestored(const std::string& folder) {
    EXPECT_EQ(ReadFile(folder + "/a.txt"), ReadFile(a));
    EXPECT_EQ(ReadFile(folder + "/sub/b.bin"), ReadFile(b));
    EXPECT_TRUE(fs::exists(folder + "/sub/empty"));
  }
  // Paths as dir.Write returned them. list prints the same strings as entry names, so tests
  // compare Listed with these directly.
  std::string a, b, e;
};

struct UsageCase {
  std::vector<std::string> args;
  int status;
  const char* err;  // part of standard error
};

// The operands x and x.ksv98 are not created, so status 2 with the expected message also shows
// that the arguments are judged before a missing file is reported.
TEST_F(CliTest, UsageErrorsExitTwo) {
  // Limits are tried from just outside: nine k's against the 8 bytes of des, the nine characters
  // of "nine char" against an IV of at most 8, and 0 passes.
  const UsageCase cases[] = {
      {{}, 2, "Usage: tessaro-cli COMMAND"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"encrypt"}, 2, "missing file operand"},
      {{"encrypt", "--algorithm", "rot13", "x"}, 2, "invalid argument 'rot13' for '--algorithm'"},
      {{"encrypt", "--archive", "a", "--extension", "b", "x"}, 2, "exclude each other"},
      {{"encrypt", "--key", std::string(9, 'k'), "--algorithm", "des", "x"}, 2, "longer than the 8 bytes"},
      {{"encrypt", "--key-hex", "xyz", "x"}, 2, "--key-hex takes hexadecimal digits only"},
      {{"encrypt", "--iv", "nine char", "--key", "k", "x"}, 2, "--iv takes at most 8"},
      {{"decrypt", "x.ksv98"}, 2, "missing --output DIR"},
      {{"wipe", "--passes", "0", "x"}, 2, "invalid number of passes"},
      {{"wipe", "--skip", "archive", "x"}, 2, "invalid kind 'archive'"},
      {{"list", "--bogus"}, 2, "unrecognized option '--bogus'"},
      {{"list", "--key"}, 2, "unrecognized option"},
  };
  for (const auto& c : cases) {
    const CliRun r = Run(c.args.empty() ? std::vector<std::string>{} : c.args);
    EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  for (const char* command : {"list", "encrypt", "decrypt", "wipe"}) {
    const CliRun r = Run({command, "--help"});
    EXPECT_EQ(r.status, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test: the help must
    // open with the usage line of the command asked for, on standard output.
    EXPECT_EQ(r.out.rfind(std::string("Usage: tessaro-cli ") + command, 0), 0u) << r.out;
  }
}

struct CipherArgs {
  const char* algorithm;
  const char* mode;
  const char* order;
  const char* compression;
};

// Joins the CliTest inputs with one CipherArgs per run, so each combination works on newly written
// files.
class CliRoundTrip : public CliTest, public ::testing::WithParamInterface<CipherArgs> {};

// The first half packs the folder into one archive and restores it with its folders; the second
// writes one output per input and restores all three flat. Only encrypt is told the cipher:
// decrypt gets the key alone, so algorithm, mode, order and compression must be found from the
// archive itself.
TEST_P(CliRoundTrip, SingleArchiveAndOutputPerFile) {
  const CipherArgs c = GetParam();
  // The key has eight characters, one of them outside ASCII, so in UTF-8 it takes nine bytes. The
  // des cases, with their limit of 8 bytes, need it to be accepted all the same.
  const std::vector<std::string> cipher = {"--algorithm",   c.algorithm,   "--mode", c.mode,     "--order", c.order,
                                           "--compression", c.compression, "--key",  "pässword", "-q"};
  std::vector<std::string> encrypt = {"encrypt", "--archive", "all.ksv98", "src"};
  encrypt.insert(encrypt.end(), cipher.begin(), cipher.end());
  CliRun r = Run(encrypt);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = Run({"decrypt", "--output", "out", "--key", "pässword", "-q", "all.ksv98"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectRestored(dir.File("out/src"));

  std::vector<std::string> perFile = {"encrypt", "--extension", "enc", "src"};
  perFile.insert(perFile.end(), cipher.begin(), cipher.end());
  ASSERT_EQ(Run(perFile).status, 0);
  // --restore none drops the folders, so src/sub/b.bin.enc comes out as flat/b.bin. The three
  // inputs have different file names, so none of them collide in flat.
  r = Run({"decrypt", "--output", "flat", "--restore", "none", "--key", "pässword", "-q", "src/a.txt.enc",
           "src/sub/b.bin.enc", "src/sub/empty.enc"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("flat/b.bin")), ReadFile(b));
  EXPECT_EQ(ReadFile(dir.File("flat/a.txt")), ReadFile(a));
}

// Each compression gives 1 + 2 * 4 = 9 cases, so 18 in all. The algorithm none is paired with a
// single mode and order, and only 3des runs with both orders.
std::vector<CipherArgs> EveryCipher() {
  std::vector<CipherArgs> cases;
  for (const char* compression : {"zip", "none"}) {
    cases.push_back({"none", "ecb", "ede", compression});
    for (const char* mode : {"ecb", "cbc"}) {
      cases.push_back({"des", mode, "ede", compression});
      cases.push_back({"3des", mode, "ede", compression});
      cases.push_back({"3des", mode, "eee", compression});
      cases.push_back({"blowfish", mode, "eee", compression});
    }
  }
  return cases;
}

// GoogleTest accepts only ASCII letters, digits and underscores in a parameter name and needs each
// name to be unique, hence all four parts: 3des_cbc_eee_zip differs from 3des_cbc_ede_zip in the
// order alone.
std::string CipherArgsName(const ::testing::TestParamInfo<CipherArgs>& info) {
  return std::string(info.param.algorithm) + "_" + info.param.mode + "_" + info.param.order + "_" +
         info.param.compression;
}

INSTANTIATE_TEST_SUITE_P(Ciphers, CliRoundTrip, ::testing::ValuesIn(EveryCipher()), CipherArgsName);

// No algorithm, mode or compression is given, so the last two columns also pin the defaults,
// BF-CBC and ZIP. The first column must be the whole path although the operand was relative.
TEST_F(CliTest, ListShowsTheContentsViewColumns) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src/a.txt", "src/sub/empty"}).status, 0);
  const CliRun r = Run({"list", "a.ksv98"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  const auto f = Fields(lines[0]);
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(f[0], a);
  EXPECT_EQ(f[2], "30000");
  EXPECT_EQ(f[4].size(), 8u);
  // find_first_not_of returns npos when no other character occurs; with the length checked above,
  // the column must be eight upper-case hexadecimal digits.
  EXPECT_EQ(f[4].find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(f[5], "BF-CBC");
  EXPECT_EQ(f[6], "ZIP");
  EXPECT_EQ(Fields(lines[1])[3], "25");  // the empty gzip member and the cipher's padding

  // The file exists but is no archive. That is a failed job, status 1, not a usage error.
  const CliRun notArchive = Run({"list", "src/a.txt"});
  EXPECT_EQ(notArchive.status, 1);
  EXPECT_NE(notArchive.err.find("not an archive"), std::string::npos);
}

// Adding to an archive with every --on-update rule.
TEST_F(CliTest, AddingFollowsTheUpdateRule) {
  // The input is made newer than its entry in each round, so "newer" must act like "always" here,
  // and "older" like "never".
  const struct {
    const char* rule;
    bool replaced;
  } cases[] = {{"never", false}, {"always", true}, {"newer", true}, {"older", false}};
  for (const auto& c : cases) {
    dir.Write("src/a.txt", "first");
    struct timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
    // The old time must be set before the first encrypt, which stores it with the entry. Rewriting
    // the file afterwards gives it the current time.
    utimensat(AT_FDCWD, a.c_str(), old, 0);
    // Each round must start without the archive: the encrypt below has no --on-existence rule and
    // would otherwise need an answer, with no terminal to give it.
    fs::remove(dir.File("a.ksv98"));
    ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src/a.txt"}).status, 0);
    dir.Write("src/a.txt", "second");  // newer than the archived entry
    const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--on-existence", "add", "--on-update", c.rule, "--key",
                          "k", "-q", "src/a.txt", "src/sub/b.bin"});
    ASSERT_EQ(r.status, 0) << c.rule << r.err;
    // Entries written by this run come first, in operand order, and kept ones follow. With a.txt
    // replaced both are new, giving a, b; with the old a.txt kept only b.bin is new, giving b, a.
    const std::vector<std::string> order = c.replaced ? std::vector<std::string>{a, b} : std::vector<std::string>{b, a};
    EXPECT_EQ(Listed("a.ksv98"), order) << c.rule;
    // Without this the second round would meet out/a.txt from the first, and the decrypt below has
    // no --overwrite rule.
    fs::remove_all(dir.File("out"));
    ASSERT_EQ(Run({"decrypt", "--output", "out", "--restore", "none", "--key", "k", "-q", "a.ksv98"}).status, 0);
    EXPECT_EQ(ReadFile(dir.File("out/a.txt")), c.replaced ? "second" : "first") << c.rule;
  }
}

TEST_F(CliTest, WrongKeyFailsWithNoOutput) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "right", "-q", "src"}).status, 0);
  const CliRun r = Run({"decrypt", "--output", "out", "--key", "wrong", "a.ksv98"});
  EXPECT_EQ(r.status, 1);
  const size_t at = r.err.find("extract() : CRC error (");
  EXPECT_NE(at, std::string::npos) << r.err;
  // Looks for a second "CRC error" after the first. The archive has three entries, so a run that
  // went on after the failure could report more than one.
  EXPECT_EQ(r.err.find("CRC error", r.err.find("CRC error", at) + 1), std::string::npos) << "one message for the archive: " << r.err;
  EXPECT_NE(r.err.find("or wrong key !"), std::string::npos);
  // Folders may be left behind, regular files may not. The order of the tests matters:
  // recursive_directory_iterator throws on a folder that is not there, so exists comes first.
  EXPECT_TRUE(!fs::exists(dir.File("out")) || fs::is_empty(dir.File("out")) ||
              std::none_of(fs::recursive_directory_iterator(dir.File("out")), fs::recursive_directory_iterator(),
                           [](const auto& entry) { return entry.is_regular_file(); }));
}

// 616263 is abc in ASCII hexadecimal, so text, hex digits and an environment variable all give one
// key here. An unset variable counts as a usage error, status 2, and the message has to name it.
TEST_F(CliTest, KeyFormsAgree) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--algorithm", "des", "--key", "abc", "-q", "src/a.txt"}).status,
            0);
  CliOptions withVariable;
  withVariable.environment.push_back("TESSARO_TEST_KEY=abc");
  EXPECT_EQ(Run({"decrypt", "--output", "o1", "--key-hex", "616263", "-q", "a.ksv98"}).status, 0);
  EXPECT_EQ(Run({"decrypt", "--output", "o2", "--key-env", "TESSARO_TEST_KEY", "-q", "a.ksv98"}, withVariable).status,
            0);
  const CliRun unset = Run({"decrypt", "--output", "o3", "--key-env", "TESSARO_NO_SUCH_KEY", "a.ksv98"});
  EXPECT_EQ(unset.status, 2);
  EXPECT_NE(unset.err.find("TESSARO_NO_SUCH_KEY"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("o2/src/a.txt")), ReadFile(a));
}

// Without a terminal a question or a key prompt is an error at once, never a wait.
TEST_F(CliTest, QuestionsWithoutATerminalFail) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src/a.txt"}).status, 0);
  const std::string before = ReadFile(dir.File("a.ksv98"));
  CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "src/sub/b.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Output file already exists\" needs an answer, but there is no terminal to ask; choose a "
                       "rule with --on-existence"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(dir.File("a.ksv98")), before);

  // "add" settles the first question, so the job gets as far as a.txt, which is in the archive
  // already and has no --on-update rule to decide it.
  r = Run({"encrypt", "--archive", "a.ksv98", "--on-existence", "add", "--key", "k", "src/a.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Confirm Item Replace\" needs an answer"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("a.ksv98")), before);

  r = Run({"encrypt", "--archive", "b.ksv98", "src/a.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no key given and no terminal to ask for one"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("b.ksv98")));
}

// The typed text holds the answers in the order they are asked for, one per line, so it must match
// the prompts of its run. encrypt asks for a new key twice, decrypt once, and a key given with
// --key is not asked for.
TEST_F(CliTest, QuestionsAndKeysOnTheTerminal) {
  CliOptions tty;
  tty.terminal = true;
  tty.typed = "typed key\ntyped key\n";
  CliRun r = Run({"encrypt", "--archive", "a.ksv98", "-q", "src/a.txt"}, tty);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("typed key"), std::string::npos) << "the key was echoed";

  tty.typed = "one key\nanother\n";
  r = Run({"encrypt", "--archive", "c.ksv98", "-q", "src/a.txt"}, tty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Keys do not match"), std::string::npos) << r.err;

  // The output exists: overwrite it; then decrypt with the typed key asked once.
  tty.typed = "o\n";
  r = Run({"encrypt", "--archive", "a.ksv98", "--key", "typed key", "-q", "src/sub/b.bin"}, tty);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The given output file already exists:"), std::string::npos);
  // Overwriting replaces the whole archive, so the a.txt entry of the first run is gone.
  EXPECT_EQ(Listed("a.ksv98"), std::vector<std::string>{b});
  tty.typed = "typed key\n";
  // The archive was last written with --key, so this also shows that a typed key and the same text
  // on the command line are one key.
  r = Run({"decrypt", "--output", "out", "--restore", "none", "-q", "a.ksv98"}, tty);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/b.bin")), ReadFile(b));
  // Adding an input that is in the archive already: replace it.
  tty.typed = "y\n";
  r = Run({"encrypt", "--archive", "a.ksv98", "--on-existence", "add", "--key", "typed key", "-q", "src/sub/b.bin",
           "src/a.txt"},
          tty);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The following filename already appears in the selected output archive:"), std::string::npos);
  // b.bin was replaced and a.txt is new. Both were written by this run, so the order is that of
  // the operands.
  EXPECT_EQ(Listed("a.ksv98"), (std::vector<std::string>{b, a}));
  // The file exists now: skip it.
  dir.Write("out/b.bin", "mine");
  // The key is asked for before the file question, so it comes first. One "s" is enough, since out
  // holds b.bin but no a.txt; skipping is not a failure.
  tty.typed = "typed key\ns\n";
  r = Run({"decrypt", "--output", "out", "--restore", "none", "-q", "a.ksv98"}, tty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The following file already exists:"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("out/b.bin")), "mine");
}

// A full disk (here a file-size limit) in the middle of a job leaves an existing output as it was.
TEST_F(CliTest, FullDiskLeavesTheOutputByteForByte) {
  // 3 << 20 is 3145728 random bytes, which zip cannot shrink below the limit of 1 << 20 = 1048576,
  // so writing has to fail partway.
  dir.Write("big/big.bin", RandomBytes(3 << 20, 2));
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  const std::string before = ReadFile(dir.File("a.ksv98"));
  for (const char* existence : {"overwrite", "add"}) {
    CliOptions limited;
    limited.fileSizeLimit = 1 << 20;
    const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--on-existence", existence, "--on-update", "always",
                          "--key", "k", "-q", "big"},
                         limited);
    EXPECT_EQ(r.status, 1) << existence;
    EXPECT_NE(r.err.find("failed"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir.File("a.ksv98")), before) << existence;
    // Looks for files the failed job left at the top of the test folder. rfind at 0 tests the
    // start of the name: a.ksv98 passes, a name that begins with ksv does not.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().filename().string().rfind("ksv", 0), 0u) << entry.path();
    }
  }
}

TEST_F(CliTest, CraftedNamesAreRefusedAndTheRestRestored) {
  // An archive whose second entry's name climbs out of the output folder into the test's own folder,
  // where a missed refusal would leave a file this test looks for.
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--algorithm", "none", "--compression", "none", "-q", "src/a.txt",
                 "src/sub/b.bin"})
                .status,
            0);
  std::string bytes = ReadFile(dir.File("a.ksv98"));
  // The last occurrence of the path is the name field of the second entry, as b.bin was the last
  // operand.
  const size_t at = bytes.rfind(b);
  ASSERT_NE(at, std::string::npos);
  std::string crafted = "../evil";  // same length as the name it replaces: the header sum is fixed below
  // The padding keeps the length: a path of 40 bytes would get the 7 of "../evil" and 33 x's.
  // Another length would shift the data behind the name and no longer fit the header's length
  // field.
  crafted += std::string(b.size() - crafted.size(), 'x');
  bytes.replace(at, crafted.size(), crafted);
  // Fix the second header's sum: its data starts 3 bytes after its length field.
  const size_t headerStart = at - 64 - 3;
  uint8_t sum = 0;
  // The length is stored low byte first: 2C 01 would be 0x012C, or 300. The casts matter where
  // char is signed, since a byte of 0x80 or more would otherwise turn negative and spoil the
  // result.
  const size_t length = static_cast<uint8_t>(bytes[headerStart]) | static_cast<uint8_t>(bytes[headerStart + 1]) << 8;
  // The sum keeps only its low 8 bits, so 250 + 10 becomes 4. It must be taken after the name is
  // replaced; otherwise a bad sum, not the '..' folder, could be what stops the entry.
  for (size_t i = 0; i < length; ++i)
    sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(bytes[headerStart + 3 + i]));
  bytes[headerStart + 2] = static_cast<char>(sum);
  dir.Write("crafted.ksv98", bytes);
  const CliRun r = Run({"decrypt", "--output", "out", "--restore", "maximal", "-q", "crafted.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("contains a '..' folder, trying to skip"), std::string::npos) << r.err;
  // --restore maximal rebuilds the full path below out. The source path is absolute, so appending
  // it as it stands gives the restored file.
  EXPECT_EQ(ReadFile(dir.File("out") + a), ReadFile(a));
  // Dropping the leading "../" leaves the name the entry would have had in the test folder, one
  // level above out.
  EXPECT_FALSE(fs::exists(dir.File(crafted.substr(3))));
}

// An archive inside the folder it encrypts is not stored in itself and not wiped; an output written
// earlier in a per-file run is not encrypted again nor wiped.
TEST_F(CliTest, AJobNeverTakesOrWipesItsOwnOutput) {
  const std::string one = dir.Write("d/in/1.txt", "one");
  const std::string archive = dir.File("d/in/a.ksv98");
  // The archive is written into the very folder the second run takes whole. 1.txt is wiped, so
  // from here on the archive holds its only copy.
  ASSERT_EQ(Run({"encrypt", "-q", "--archive", archive, "--wipe", "--passes", "1", "--key", "k", one}).status, 0);
  const std::string three = dir.Write("d/in/3.txt", "three");
  CliRun r = Run({"encrypt", "--archive", archive, "--on-existence", "add", "--wipe", "--passes", "1", "--key", "k",
                  dir.File("d/in")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Leaving out " + archive + ": it is an output of this job"), std::string::npos) << r.err;
  std::vector<std::string> names = Listed(archive);
  // Sorted because only the set of entries matters here, not their order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{one, three}));
  EXPECT_FALSE(fs::exists(three));
  r = Run({"decrypt", "--output", "out", "--restore", "none", "--key", "k", "-q", archive});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/1.txt")), "one");
  EXPECT_EQ(ReadFile(dir.File("out/3.txt")), "three");

  // The folder holds x and an old x.enc. Once x has been encrypted over x.enc, taking that file as
  // the next input would produce x.enc.enc and wipe the only copy of x.
  const std::string x = dir.Write("e/x", "x");
  dir.Write("e/x.enc", "stale");
  r = Run({"encrypt", "--extension", "enc", "--on-existence", "overwrite", "--wipe", "--passes", "1", "--key", "k",
           "-q", dir.File("e")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(x));
  EXPECT_FALSE(fs::exists(x + ".enc.enc"));
  EXPECT_EQ(Listed(x + ".enc"), std::vector<std::string>{x});
}

// While another job holds an output, a second one fails at once and touches nothing; a lock file left
// by a killed job holds nothing.
TEST_F(CliTest, AnOutputInUseByAnotherJobIsLeftAlone) {
  const std::string archive = dir.File("a.ksv98");
  ASSERT_EQ(Run({"encrypt", "--archive", archive, "--key", "k", "-q", a}).status, 0);
  const std::string before = ReadFile(archive);
  {
    // The braces set how long both locks are held: they must be gone before the last run, which
    // needs a.ksv98 free.
    OutputLock other;
    ASSERT_TRUE(other.Acquire(archive));
    CliRun r = Run({"encrypt", "--archive", archive, "--on-existence", "add", "--key", "k", "--wipe", "-q", b});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("encode() : " + archive + " is in use by another job"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_TRUE(fs::exists(b));
    OutputLock another;
    // A lock can be taken on an output that does not exist yet. The job must then fail without
    // creating it.
    ASSERT_TRUE(another.Acquire(dir.File("new.ksv98")));
    r = Run({"encrypt", "--archive", "new.ksv98", "--key", "k", "-q", b});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.File("new.ksv98")));
  }
  // dir.Write takes a name inside the test folder, so only the last part of the lock path is
  // passed.
  dir.Write(fs::path(OutputLockPath(archive)).filename().string(), "");  // left by a killed job
  const CliRun r = Run({"encrypt", "--archive", archive, "--on-existence", "add", "--key", "k", "-q", b});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listed(archive), (std::vector<std::string>{b, a}));
  // The run took over the leftover lock file, so it must also have removed it at the end.
  EXPECT_FALSE(fs::exists(OutputLockPath(archive)));
}

// An entry stored without encryption or compression is checked like any other: a changed byte is
// reported, nothing is written and the archive is not wiped.
TEST_F(CliTest, ADamagedPlainEntryIsReported) {
  ASSERT_EQ(Run({"encrypt", "--archive", "p.ksv98", "--algorithm", "none", "--compression", "none", "-q", a}).status,
            0);
  std::string bytes = ReadFile(dir.File("p.ksv98"));
  // Flipping one bit changes the byte whatever its value. Size and header stay as they were, so
  // only the check of the data can notice.
  bytes[bytes.size() - 10] ^= 1;  // inside the entry's data, before the end marker
  dir.Write("damaged.ksv98", bytes);
  const CliRun r = Run({"decrypt", "--output", "out", "--restore", "none", "--wipe", "-q", "damaged.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("extract() : CRC error ("), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("out/a.txt")));
  EXPECT_TRUE(fs::exists(dir.File("damaged.ksv98")));
}

// Links already standing in an output folder are never written through: one at an entry's name is
// replaced as a link, one among its folders makes the entry a reported skip. Per-file encryption
// replaces a link at its output name the same way.
TEST_F(CliTest, NoOutputIsWrittenThroughALink) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  const std::string elsewhere = dir.File("elsewhere");
  const std::string target = dir.Write("elsewhere/f", "keep");
  fs::create_directories(dir.File("out/src"));
  // The two links meet different fates. This one stands at an entry's own name and gives way to a
  // real file; the one at sub stands where a folder is needed, so b.bin and empty are both refused
  // and the run ends with 1.
  fs::create_symlink(target, dir.File("out/src/a.txt"));
  fs::create_symlink(elsewhere, dir.File("out/src/sub"));
  CliRun r = Run({"decrypt", "--output", "out", "--overwrite", "always", "--key", "k", "-q", "a.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("leads through the symbolic link " + dir.File("out/src/sub")), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(target), "keep");
  EXPECT_FALSE(fs::is_symlink(dir.File("out/src/a.txt")));
  EXPECT_TRUE(ReadFile(dir.File("out/src/a.txt")) == ReadFile(a));
  EXPECT_FALSE(fs::exists(elsewhere + "/b.bin"));
  EXPECT_FALSE(fs::exists(elsewhere + "/empty"));

  const std::string planted = dir.Write("elsewhere/g", "keep too");
  fs::create_symlink(planted, a + ".enc");
  r = Run({"encrypt", "--extension", "enc", "--on-existence", "overwrite", "--key", "k", "-q", a});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(planted), "keep too");
  EXPECT_FALSE(fs::is_symlink(a + ".enc"));
  EXPECT_EQ(Listed(a + ".enc"), std::vector<std::string>{a});
}

// An entry that cannot be written (a folder stands at its name) is reported; the later entries and
// the later archives are restored, and only the archive that came out whole is wiped.
TEST_F(CliTest, AnEntryThatCannotBeWrittenDoesNotStopTheRest) {
  ASSERT_EQ(Run({"encrypt", "--archive", "one.ksv98", "--key", "k", "-q", "src"}).status, 0);
  const std::string c = dir.Write("more/c.txt", "c");
  ASSERT_EQ(Run({"encrypt", "--archive", "two.ksv98", "--key", "k", "-q", c}).status, 0);
  // The folder at b.bin's name is not empty, so it cannot be removed as an empty one to make room,
  // and its content would be missed if it were cleared away under --overwrite always.
  fs::create_directories(dir.File("out/b.bin/inside"));
  const CliRun r = Run({"decrypt", "--output", "out", "--restore", "none", "--overwrite", "always", "--key", "k",
                        "--wipe", "--passes", "1", "-q", "one.ksv98", "two.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("b.bin"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out/a.txt")), ReadFile(a));
  EXPECT_TRUE(fs::exists(dir.File("out/empty")));
  EXPECT_EQ(ReadFile(dir.File("out/c.txt")), "c");
  EXPECT_TRUE(fs::is_directory(dir.File("out/b.bin/inside")));
  EXPECT_TRUE(fs::exists(dir.File("one.ksv98")));
  EXPECT_FALSE(fs::exists(dir.File("two.ksv98")));
}

// Damaged data or a wrong key ends that archive at its entry: one message, nothing after it written,
// the archive kept. The next archive is still restored and wiped, and the run fails.
TEST_F(CliTest, AFailedArchiveEndsAtItsEntryAndTheNextIsStillRestored) {
  ASSERT_EQ(Run({"encrypt", "--archive", "bad.ksv98", "--key", "other", "-q", "src"}).status, 0);
  const std::string c = dir.Write("more/c.txt", "c");
  ASSERT_EQ(Run({"encrypt", "--archive", "good.ksv98", "--key", "k", "-q", c}).status, 0);
  // bad.ksv98 is named first, so good.ksv98 is restored only if the run goes on after the failure.
  const CliRun r = Run({"decrypt", "--output", "out", "--restore", "none", "--key", "k", "--wipe", "--passes", "1",
                        "-q", "bad.ksv98", "good.ksv98"});
  EXPECT_EQ(r.status, 1);
  const size_t at = r.err.find("extract() : CRC error (");
  EXPECT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("CRC error", r.err.find("CRC error", at) + 1), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("bad.ksv98")));
  std::vector<std::string> restored;
  // The walk lists folders as well as files, so the single expected path also rules out an empty
  // folder left by the failed archive.
  for (const auto& entry : fs::recursive_directory_iterator(dir.File("out"))) restored.push_back(entry.path());
  EXPECT_EQ(restored, std::vector<std::string>{dir.File("out/c.txt")});
  EXPECT_FALSE(fs::exists(dir.File("good.ksv98")));
}

// Two entries that come to one output path follow --overwrite, and the run succeeds; the archive is
// kept, as one of the two is left in it alone. An entry that would land on the archive itself is
// refused, and the archive is kept.
TEST_F(CliTest, OneRunNeverLosesAnEntryNorWritesOverItsArchive) {
  dir.Write("src/sub/a.txt", "the other a");
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src/a.txt", "src/sub/a.txt"}).status, 0);
  // Which entry comes first is read from the archive, not assumed, because the expected winner
  // below depends on it.
  const std::vector<std::string> order = Listed("a.ksv98");
  ASSERT_EQ(order.size(), 2u);
  for (const char* rule : {"always", "never"}) {
    // Starting without out makes the second a.txt collide with a file restored in this same run,
    // not with one from the round before.
    fs::remove_all(dir.File("out"));
    const CliRun r = Run({"decrypt", "--output", "out", "--restore", "none", "--overwrite", rule, "--key", "k",
                          "--wipe", "--passes", "1", "-q", "a.ksv98"});
    EXPECT_EQ(r.status, 0) << rule << r.err;
    EXPECT_NE(r.err.find("tessaro-cli: warning: " + dir.File("a.ksv98") +
                         ": Not wiped, one of its entries met a file this job had restored from another entry"),
              std::string::npos)
        << r.err;
    // With "always" the later entry ends up in the file, with "never" the earlier one stays. Entry
    // names are full paths, so ReadFile can open the source itself for the comparison.
    const std::string kept = std::string(rule) == "always" ? order[1] : order[0];
    EXPECT_EQ(ReadFile(dir.File("out/a.txt")), ReadFile(kept)) << rule;
    EXPECT_TRUE(fs::exists(dir.File("a.ksv98")));
  }
  const std::string named = dir.Write("other/self.ksv98", "an entry named like its archive");
  fs::create_directories(dir.File("box"));
  ASSERT_EQ(Run({"encrypt", "--archive", "box/self.ksv98", "--key", "k", "-q", named}).status, 0);
  const std::string archive = ReadFile(dir.File("box/self.ksv98"));
  // --restore none puts the entry self.ksv98 straight into box, exactly where the archive lies.
  // The refusal must hold even under --overwrite always.
  const CliRun r = Run({"decrypt", "--output", "box", "--restore", "none", "--overwrite", "always", "--key", "k",
                        "--wipe", "-q", "box/self.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir.File("box/self.ksv98") + " is an archive this job reads"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("box/self.ksv98")), archive);
}

TEST_F(CliTest, WipeOnSuccessAndTheWipeCommand) {
  ASSERT_EQ(Run({"encrypt", "--extension", "enc", "--key", "k", "--wipe", "--passes", "2", "-q", "src/sub"}).status, 0);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_FALSE(fs::exists(e));
  EXPECT_TRUE(fs::exists(b + ".enc"));
  ASSERT_EQ(Run({"decrypt", "--output", "out", "--restore", "none", "--key", "k", "--wipe", "-q", b + ".enc"}).status,
            0);
  EXPECT_FALSE(fs::exists(b + ".enc"));
  EXPECT_TRUE(fs::exists(dir.File("out/b.bin")));

  dir.Write("w/deep/one", "1");
  const std::string ro = dir.Write("w/ro", "2");
  chmod(ro.c_str(), 0444);
  CliRun r = Run({"wipe", "--skip", "read-only", dir.File("w/deep/one"), ro});
  // A skipped item is not a failure: the run ends with 0 and names the item on standard error.
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the file in w/deep was named, yet the folder it leaves empty goes too. w still holds ro,
  // so it stays.
  EXPECT_FALSE(fs::exists(dir.File("w/deep")));
  EXPECT_TRUE(fs::exists(ro));
  EXPECT_NE(r.err.find("ro: Read-Only item skipped"), std::string::npos);
  // A path that does not exist counts as one failed file, and the summary still appears although
  // nothing was wiped.
  r = Run({"wipe", dir.File("w/missing")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("WipeFile() : CreateFile(read) failed for"), std::string::npos);
  EXPECT_NE(r.err.find("0 file(s) wiped, earlier copies of 0 of them may remain, 1 failed"), std::string::npos);
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// --verify reads every wiped file back, and the last line counts the files. Where the test folder's file
// system keeps earlier copies, one warning names it (also with -q); on an ordinary disk there is none.
TEST_F(CliTest, WipeVerifiesAndSaysWhatOverwritingCannotReach) {
  File folder;
  ASSERT_TRUE(folder.Open(dir.path(), File::Mode::Read));
  FileSystemType type;
  ASSERT_TRUE(FileSystemTypeOf(folder.fd(), &type));
  // The outcome depends on the disk under the test folder, so the test asks for its file system
  // type instead of assuming one, and this flag picks between the two sets of expectations below.
  const bool keeps = KeepsEarlierCopies(type.kind);
  const std::string warning = "tessaro-cli: warning: " + std::string(type.name) + " is a ";

  const std::string x = dir.Write("v/x", RandomBytes(100000, 2));
  const std::string y = dir.Write("v/y", "y");
  CliRun r = Run({"wipe", "--verify", "--passes", "2", x, y});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(x));
  EXPECT_FALSE(fs::exists(y));
  // Two files are wiped here, so a count of 1 also shows that the warning comes once per run, not
  // once per file.
  EXPECT_EQ(Count(r.err, warning), keeps ? 1u : 0u) << r.err;
  // Both files lie on the same file system, so the number is all or none: 2 or 0.
  EXPECT_NE(r.err.find(std::string("2 file(s) wiped, earlier copies of ") + (keeps ? "2" : "0") +
                       " of them may remain, 0 failed"),
            std::string::npos)
      << r.err;
  r = Run({"wipe", "-q", "--verify", dir.Write("v/z", "z")});
  // Quiet: the warning alone, which does not fail the run.
  EXPECT_EQ(r.status, 0);
  // Counting newlines measures the whole of standard error: one line where the warning applies,
  // none elsewhere, so -q must have silenced the closing count of files.
  EXPECT_EQ(Count(r.err, "\n"), keeps ? 1u : 0u) << r.err;
  EXPECT_EQ(Count(r.err, warning), keeps ? 1u : 0u) << r.err;

  ASSERT_EQ(Run({"encrypt", "--extension", "enc", "--key", "k", "--wipe", "--verify", "-q", "src/sub"}).status, 0);
  EXPECT_FALSE(fs::exists(b));
  ASSERT_EQ(
      Run({"decrypt", "--output", "out", "--restore", "none", "--key", "k", "--wipe", "--verify", "-q", b + ".enc"})
          .status,
      0);
  EXPECT_FALSE(fs::exists(b + ".enc"));
  // The source b.bin was wiped above, so its known size is compared instead of its bytes.
  EXPECT_EQ(ReadFile(dir.File("out/b.bin")).size(), 20000u);
  for (const char* command : {"wipe", "encrypt", "decrypt"}) {
    EXPECT_NE(Run({command, "--help"}).out.find("--verify"), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace tessaro
