// The command line: which option counts, the -p speed, and the list file of -d.

#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

// One command line and what the parser must make of it. A speed of -1 means that no -p took
// effect, and names is the raw text after "-d", leading blank and quotes included.
struct ParseCase {
  const char* line;
  int speed;
  const char* names;  // nullptr: no -d
};

// googletest finds PrintTo by argument-dependent lookup, so a failing case is reported by its
// quoted line; the quotes make the empty line visible.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, OnlyTheFirstOptionCounts) {
  const ParseCase& c = GetParam();
  const CommandLine parsed = ParseCommandLine(c.line);
  EXPECT_EQ(parsed.speed, c.speed);
  ASSERT_EQ(parsed.decryptionNames.has_value(), c.names != nullptr);
  if (c.names) {
    EXPECT_EQ(*parsed.decryptionNames, c.names);
  }
}

TEST(ParseCommandLineTest, EncryptionAndWipeNamesAndHelp) {
  EXPECT_EQ(ParseCommandLine("-e a \"b c\"").encryptionNames, " a \"b c\"");  // as "-d" keeps it
  EXPECT_FALSE(ParseCommandLine("-e").encryptionNames);
  EXPECT_FALSE(ParseCommandLine("-e a").decryptionNames);
  EXPECT_FALSE(ParseCommandLine("-e a").wipeNames);
  EXPECT_EQ(ParseCommandLine("-w a \"b c\"").wipeNames, " a \"b c\"");
  EXPECT_FALSE(ParseCommandLine("-w").wipeNames);
  EXPECT_FALSE(ParseCommandLine("-w a").encryptionNames);
  EXPECT_FALSE(ParseCommandLine("-d -w a").wipeNames);  // only the first option counts
  EXPECT_NE(std::string(kCommandLineHelp).find("-w FILE..."), std::string::npos);
  EXPECT_TRUE(ParseCommandLine("--help").help);
  EXPECT_TRUE(ParseCommandLine("-h").help);
  // -d takes the whole rest of the line as its names, so --help is a file name here and the help
  // flag stays false.
  EXPECT_FALSE(ParseCommandLine("-d --help").help);
  // Relative names get the folder in front, an absolute one stays as it is, and .. is not
  // resolved: ../d from /home/u gives /home/u/../d.
  EXPECT_EQ(CommandLinePaths("a \"/x/b c\" ../d", "/home/u"),
            (std::vector<std::string>{"/home/u/a", "/x/b c", "/home/u/../d"}));
}

// The expected speeds fall into three groups: -1 when no -p takes effect, 0 to 10 for a number in
// range, and 5 for an argument that is out of range or no number. So -p -1 gives 5, while -p
// without an argument gives -1.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    ::testing::Values(ParseCase{"", -1, nullptr},                                         // nothing
                      ParseCase{"-", -1, nullptr},                                        // a dash alone
                      ParseCase{"--", -1, nullptr},                                       // end of options
                      ParseCase{"--p 3", -1, nullptr}, ParseCase{"x -p 3", -1, nullptr},  // not first on the line
                      ParseCase{"-p 0", 0, nullptr}, ParseCase{"-p 10", 10, nullptr}, ParseCase{"-p7", 7, nullptr},
                      ParseCase{"-p \t 3x", 3, nullptr},  // leading number after blanks
                      ParseCase{"-p 11", 5, nullptr},     // out of range
                      ParseCase{"-p 99999999999999999999", 5, nullptr}, ParseCase{"-p x", 5, nullptr},  // no number
                      ParseCase{"-p -1", 5, nullptr}, ParseCase{"-p", -1, nullptr},     // no argument: no effect
                      ParseCase{"-l", -1, nullptr}, ParseCase{"-l -p 3", -1, nullptr},  // only the first option
                      ParseCase{"-x 3", -1, nullptr},                                   // unknown letter
                      ParseCase{"-d", -1, nullptr}, ParseCase{"-d a.ksv98", -1, " a.ksv98"},
                      ParseCase{"-d \"a b\" c", -1, " \"a b\" c"}, ParseCase{"-d -p 3", -1, " -p 3"}));

struct SplitCase {
  const char* text;
  std::vector<std::string> names;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitNamesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNamesTest, BlanksSeparateOutsideQuotes) {
  EXPECT_EQ(SplitCommandLineNames(GetParam().text), GetParam().names);
}

// Quotes switch blanks from separators to text and are dropped themselves, without ending a name:
// x"y z"w becomes xy zw. An empty pair still makes an empty name, and an open quote runs to the
// end of the text.
INSTANTIATE_TEST_SUITE_P(Texts, SplitNamesTest,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"  \t ", {}}, SplitCase{" a", {"a"}},
                                           SplitCase{"a  b\tc", {"a", "b", "c"}},
                                           SplitCase{" \"/tmp/my files/a.ksv98\" b", {"/tmp/my files/a.ksv98", "b"}},
                                           SplitCase{"x\"y z\"w", {"xy zw"}},  // quotes inside a name join its parts
                                           SplitCase{"\"unterminated name", {"unterminated name"}},
                                           SplitCase{"\"\" a", {"", "a"}}));

// argv[0] is left out, and quotes go round an argument that holds a blank but not round -p or 3,
// so that SplitCommandLineNames can undo the join.
TEST(JoinArguments, QuotesArgumentsWithBlanks) {
  const char* desktop[] = {"tessaro", "-d", "/home/u/my archive.ksv98"};
  EXPECT_EQ(JoinArguments(3, desktop), "-d \"/home/u/my archive.ksv98\"");
  const char* speed[] = {"tessaro", "-p", "3"};
  EXPECT_EQ(JoinArguments(3, speed), "-p 3");
  const char* none[] = {"tessaro"};
  EXPECT_EQ(JoinArguments(1, none), "");
  // What the desktop starts is what the parser reads back as one name.
  const CommandLine parsed = ParseCommandLine(JoinArguments(3, desktop));
  ASSERT_TRUE(parsed.decryptionNames);
  EXPECT_EQ(SplitCommandLineNames(*parsed.decryptionNames), std::vector<std::string>{"/home/u/my archive.ksv98"});
}

// The list file is made in the system's temporary folder, which the test points at its own folder.
class ListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the environment changes.
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old;
    setenv("TMPDIR", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    // TMPDIR belongs to the whole process, so later tests would see the change. An empty oldTmp_
    // stands for no earlier value.
    if (oldTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp_.c_str(), 1);
  }
  size_t FilesInTmp() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(tmp_.path()), std::filesystem::directory_iterator()));
  }

  test::TempDir tmp_;
  test::TempDir files_;
  std::string oldTmp_;
};

TEST_F(ListFileTest, HoldsTheExistingFilesAsAbsolutePaths) {
  const std::string a = files_.Write("a.ksv98", "x");
  const std::string spaced = files_.Write("my files/b c.ksv98", "x");
  files_.Write("rel/d.ksv98", "x");
  std::filesystem::create_directory(files_.File("folder.ksv98"));
  // Of the five names three are listed, in the order given: the missing file and the folder drop
  // out, although the folder has the right extension. The relative name is joined to the folder
  // passed as second argument.
  const std::string names = " " + a + " missing.ksv98 \"" + spaced + "\"\trel/d.ksv98 folder.ksv98";
  std::string path;
  {
    TempFilePath list = MakeCommandLineListFile(names, files_.path());
    ASSERT_FALSE(list.empty());
    path = list.path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(tmp_.path()));
    EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "cmd");
    EXPECT_EQ(test::ReadFile(path), a + "\n" + spaced + "\n" + files_.File("rel/d.ksv98") + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "the owner deletes the list file";
}

// No match still gives a file, only an empty one; an empty TempFilePath is kept for the case where
// no file could be made.
TEST_F(ListFileTest, IsEmptyWhenNoNamedFileExists) {
  TempFilePath list = MakeCommandLineListFile(" gone.ksv98 \"also gone\"", files_.path());
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(test::ReadFile(list.path()), "");
}

TEST_F(ListFileTest, IsNotMadeWithoutATemporaryFolder) {
  // TMPDIR names a folder that does not exist. tmp_ is then counted to show that no file was left
  // there either; TearDown still restores the variable.
  setenv("TMPDIR", files_.File("no such folder").c_str(), 1);
  EXPECT_TRUE(MakeCommandLineListFile(" a", files_.path()).empty());
  EXPECT_EQ(FilesInTmp(), 0u);
}

}  // namespace
}  // namespace tessaro
