// tessaro-cli run as a careless or hostile user would: signals, limits, empty and bad keys, secrets in
// the environment, links, inputs that are no regular files, and what the errors say.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::CliOptions;
using test::CliRun;
using test::ReadFile;
namespace fs = std::filesystem;

class CliSafety : public test::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    a = dir.Write("src/a.txt", test::TextBytes(30000));
  }
  // An encryption that stops at the question whether to add to the existing archive.
  CliOptions AtTheOutputQuestion(std::function<void(pid_t, int)> atPrompt) {
    CliOptions options;
    options.terminal = true;
    options.typed = "c\n";
    options.atPrompt = std::move(atPrompt);
    return options;
  }
  std::string a;
};

struct KeyCase {
  std::vector<std::string> args;
  std::vector<std::string> environment;
  const char* err;  // part of standard error
};

// An empty key would encrypt with zero bytes; bad hexadecimal keys are told what is wrong with them.
TEST_F(CliSafety, EmptyAndMalformedKeysAreUsageErrors) {
  const KeyCase cases[] = {
      {{"--key", ""}, {}, "the key given with --key is empty; encryption needs a key"},
      {{"--key-hex", ""}, {}, "the key given with --key-hex is empty"},
      {{"--key-env", "TESSARO_EMPTY"}, {"TESSARO_EMPTY="}, "the key given with --key-env TESSARO_EMPTY is empty"},
      {{"--key-env", "TESSARO_UNSET"}, {}, "TESSARO_UNSET given with --key-env is not set"},
      {{"--key-hex", "zz"}, {}, "--key-hex takes hexadecimal digits only (0-9, a-f, A-F)"},
      {{"--key-hex", "123"}, {}, "--key-hex needs two digits per byte: an odd number of digits was given"},
      {{"--key-hex", std::string(114, 'a')}, {}, "--key-hex takes at most 112 hexadecimal digits (56 bytes)"},
      {{"--iv-hex", "12345", "--key", "k"}, {}, "--iv-hex needs two digits per byte"},
  };
  for (const KeyCase& c : cases) {
    std::vector<std::string> args = {"encrypt", "--archive", "a.ksv98", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("src");
    CliOptions options;
    options.environment = c.environment;
    const CliRun r = Run(args, options);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("zz"), std::string::npos) << "the digits of a key are not repeated: " << r.err;
    EXPECT_FALSE(fs::exists(dir.File("a.ksv98")));
  }
  // An archive made with an empty key by an earlier version still opens.
  ASSERT_EQ(Run({"encrypt", "--archive", "z.ksv98", "--key-hex", "00", "-q", "src"}).status, 0);
  EXPECT_EQ(Run({"decrypt", "--output", "out", "--key", "", "-q", "z.ksv98"}).status, 0);
  EXPECT_TRUE(ReadFile(dir.File("out/src/a.txt")) == ReadFile(a));
}

// The key handed over in the environment cannot be read from /proc/PID/environ while the job runs.
TEST_F(CliSafety, KeyVariableLeavesTheEnvironment) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  std::string environment;
  CliOptions options = AtTheOutputQuestion([&](pid_t pid, int) {
    if (environment.empty()) environment = ReadFile("/proc/" + std::to_string(pid) + "/environ");
  });
  options.environment.push_back("TESSARO_SECRET_KEY=sesame-4711");
  const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--key-env", "TESSARO_SECRET_KEY", "src"}, options);
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_FALSE(environment.empty());
  EXPECT_NE(environment.find("TMPDIR="), std::string::npos);
  EXPECT_EQ(environment.find("sesame-4711"), std::string::npos);
}

// `timeout` signals the whole process group: two SIGTERMs at once only ask the job to stop, and the
// run says it was interrupted even when quiet.
TEST_F(CliSafety, RepeatedSignalsOnlyRepeatTheStopRequest) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  const std::string before = ReadFile(dir.File("a.ksv98"));
  const CliRun r =
      Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}, AtTheOutputQuestion([](pid_t pid, int) {
            kill(pid, SIGTERM);
            kill(pid, SIGTERM);
            kill(pid, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("tessaro-cli: interrupted"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("a.ksv98")), before);
}

// A second Ctrl-C typed on the terminal after the job had time to stop ends the program at once.
TEST_F(CliSafety, SecondCtrlCFromTheTerminalEndsAtOnce) {
  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  const CliRun r =
      Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}, AtTheOutputQuestion([](pid_t, int tty) {
            ASSERT_EQ(write(tty, "\x03", 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            ASSERT_EQ(write(tty, "\x03", 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }));
  EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
}

// Wiping the inputs of a folder never reaches through a link inside it: the target outside stays, and
// so does the link, which was not named.
TEST_F(CliSafety, WipingAFolderLeavesWhatItsLinksPointTo) {
  const std::string target = dir.Write("outside/target.txt", "keep me");
  dir.Write("in/own.txt", "mine");
  fs::create_symlink("../outside/target.txt", dir.File("in/file-link"));
  fs::create_symlink("../outside", dir.File("in/folder-link"));
  const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "--wipe", "--passes", "1", "in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir.File("in/file-link")));
  EXPECT_FALSE(fs::exists(dir.File("in/own.txt")));
  EXPECT_NE(r.err.find("/in/file-link: Symbolic link skipped, links are not followed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/in/folder-link: Symbolic link skipped, links are not followed"), std::string::npos);

  // Named directly, the link itself goes and its target stays.
  fs::create_symlink("outside/target.txt", dir.File("named-link"));
  const CliRun w = Run({"wipe", "named-link"});
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_FALSE(fs::is_symlink(dir.File("named-link")));
  EXPECT_EQ(ReadFile(target), "keep me");
}

// Pipes and devices, named or found in a folder, are skipped at once with a line that says why, also
// when quiet, and the run is incomplete.
TEST_F(CliSafety, PipesAndDevicesAreSkippedAndTheRunFails) {
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.File("src/pipe").c_str(), 0600), 0);
  const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "pipe", "/dev/zero", "src"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("pipe: Not a regular file (named pipe), skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/dev/zero: Not a regular file (character device), skipped"), std::string::npos);
  EXPECT_NE(r.err.find("/src/pipe: Not a regular file (named pipe), skipped"), std::string::npos);
  const CliRun listed = Run({"list", "a.ksv98"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("a.txt"), std::string::npos);

  const CliRun w = Run({"wipe", "-q", "pipe"});
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.err, "pipe: Not a regular file (named pipe), skipped\n");
  EXPECT_TRUE(fs::exists(dir.File("pipe")));
}

// Errors say what is wrong: a missing archive does not exist, an error number comes with the system's
// text, an output folder that cannot be made says why.
TEST_F(CliSafety, ErrorsSayWhatIsWrong) {
  CliRun r = Run({"list", "missing.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tessaro-cli: missing.ksv98: does not exist\n");
  r = Run({"decrypt", "--output", "out", "--key", "k", "missing.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tessaro-cli: missing.ksv98: does not exist"), std::string::npos) << r.err;
  r = Run({"list", "src"});
  EXPECT_NE(r.err.find("tessaro-cli: src: is a folder, not an archive"), std::string::npos) << r.err;

  r = Run({"wipe", "missing.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.txt with errno 2 (No such file or directory)"), std::string::npos) << r.err;

  ASSERT_EQ(Run({"encrypt", "--archive", "a.ksv98", "--key", "k", "-q", "src"}).status, 0);
  r = Run({"decrypt", "--output", "src/a.txt/out", "--key", "k", "-q", "a.ksv98"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("CreateDirectory() failed for non-existent folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot make the output folder " + dir.File("src/a.txt/out") + ": Not a directory"),
            std::string::npos)
      << r.err;
}

TEST_F(CliSafety, KeyCountOfAKeyFileIsSingularForOne) {
  dir.Write("one.key", std::string(8, 'k'));
  const CliRun r = Run({"encrypt", "--archive", "a.ksv98", "--algorithm", "des", "--key-file", "one.key",
                        "--key-number", "2", "-q", "src"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("one.key holds 1 key of 8 bytes, not 2"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tessaro
