// tessaro-cli's key files: "keyfile create|hash" and the --key-file/--key-number options.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/key_file_options.h"
#include "cli/terminal_sink.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "tests/support/temp_dir.h"

namespace tessaro::cli {
namespace {

// Runs the key file commands and options of the command line in-process and checks exit codes,
// printed text and files. "create" and "hash" go through RunKeyfileCommand with the process's own
// output captured. The options are parsed by ParseArguments and then resolved by
// ReadKeyFileKeyHex, whose messages go through a TerminalSink into the fixture's temporary stream.
// Errors() reads that stream back from its start; its rewind is also what C requires between
// writing to a stream and reading from it.
class KeyfileCli : public ::testing::Test {
 protected:
  void SetUp() override { errors = std::tmpfile(); }
  void TearDown() override { std::fclose(errors); }

  std::string Errors() {
    std::rewind(errors);
    std::string text;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, errors)) text.append(buffer, n);
    return text;
  }

  test::TempDir dir;
  std::FILE* errors = nullptr;
};

TEST_F(KeyfileCli, CreateWritesTheKnownKeysAndHashPrintsTheFingerprint) {
  const std::string data = dir.Write("data.bin", "ABCDEFGH");
  const std::string keyFile = dir.File("out.key");
  // One block of data and three keys: the result is the first key followed by E(0) twice, the same
  // known answer as for CreateKeyFile itself.
  const std::vector<std::string> create = {"create", "-q",       "--count", "3",        "--data", data,
                                           "--key",  "12345678", "--iv",    "abcdefgh", keyFile};
  ASSERT_EQ(RunKeyfileCommand(create), kExitSuccess);
  const std::string keys = test::ReadFile(keyFile);
  EXPECT_EQ(BytesToHex(std::span(reinterpret_cast<const uint8_t*>(keys.data()), keys.size())),
            "05E347DB2B3BF3183D7595A98BFF809D3D7595A98BFF809D");

  // Capturing starts after the creation, so the comparison covers the output of "hash" alone:
  // digest, two spaces, the path as given, newline.
  testing::internal::CaptureStdout();
  const std::vector<std::string> hash = {"hash", dir.Write("abc.key", "abc")};
  EXPECT_EQ(RunKeyfileCommand(hash), kExitSuccess);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC  " + hash[1] + "\n");
}

TEST_F(KeyfileCli, UsageErrorsExitWith2) {
  const std::string data = dir.Write("data.bin", "ABCDEFGH");
  // The counts 0 and 100000001 lie just outside the accepted range of 1 to 100000000. Giving both
  // --key and --key-env is refused, as is an option of "create" passed to "hash".
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"shred"},
      {"create", "--key", "k", "--iv", "v", dir.File("a.key")},
      {"create", "--count", "0", "--key", "k", "--iv", "v", dir.File("a.key")},
      {"create", "--count", "100000001", "--key", "k", "--iv", "v", dir.File("a.key")},
      {"create", "--count", "1", "--key", "k", "--iv", "v"},
      {"create", "--count", "1", "--key", "k", "--key-env", "HOME", "--iv", "v", dir.File("a.key")},
      {"hash"},
      {"hash", "--count", "3", data},
  };
  for (const auto& args : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunKeyfileCommand(args), kExitUsage) << (args.empty() ? "" : args[0]) << " " << args.size();
    testing::internal::GetCapturedStderr();
  }
  // The refused "create" calls must stop before they touch the output path.
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.key")));
}

TEST_F(KeyfileCli, KeyFileOptionsGiveKeyNOfTheCipherSize) {
  std::string bytes(100, '\0');
  // Each byte equals its offset, so the expected keys can be read as positions: key 4 of 24 bytes
  // starts at 72 (0x48) and ends at 95 (0x5F). Key 5 would start at 96, where just 4 bytes remain,
  // so it fails.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  const std::string keyFile = dir.Write("k.key", bytes);
  struct Case {
    std::vector<std::string> args;
    uint32_t keySize;
    KeyProblem problem;
    std::string key;  // hexadecimal; empty when refused
  };
  const Case cases[] = {
      {{"--key-file", keyFile, "--key-number", "2"}, 8, KeyProblem::None, "08090A0B0C0D0E0F"},
      {{"--key-file", keyFile, "--key-number", "4"},
       24,
       KeyProblem::None,
       "48494A4B4C4D4E4F505152535455565758595A5B5C5D5E5F"},
      {{"--key-file", keyFile, "--key-number", "5"}, 24, KeyProblem::Failed, ""},
      {{"--key-file", keyFile}, 8, KeyProblem::Usage, ""},
      {{"--key-number", "1"}, 8, KeyProblem::Usage, ""},
      {{"--key-file", keyFile, "--key-number", "0"}, 8, KeyProblem::Usage, ""},
      {{"--key-file", keyFile, "--key-number", "1x"}, 8, KeyProblem::Usage, ""},
      {{"--key-file", dir.File("missing.key"), "--key-number", "1"}, 8, KeyProblem::Failed, ""},
  };
  const OptionSpec specs[] = {{"key-file", true}, {"key-number", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string error;
    const auto parsed = ParseArguments(c.args, specs, &error);
    // Parsing succeeds in all cases, even for a lone option or "1x"; refusing those is the work of
    // ReadKeyFileKeyHex.
    ASSERT_TRUE(parsed) << error;
    TerminalSink sink(errors, nullptr, true);
    KeyProblem problem = KeyProblem::None;
    const auto key = ReadKeyFileKeyHex(*parsed, c.keySize, sink, &problem, &error);
    if (c.key.empty()) {
      EXPECT_FALSE(key);
      EXPECT_EQ(problem, c.problem);
      // A usage problem leaves the sink untouched; a key that cannot be read marks it as failed.
      // The sink is new for each case, so no earlier failure shows here.
      EXPECT_EQ(sink.failed(), c.problem == KeyProblem::Failed);
    } else {
      ASSERT_TRUE(key);
      EXPECT_EQ(key->view(), c.key);
    }
  }
  // The stream gathers the messages of all cases, so the text is searched for, not compared whole.
  EXPECT_NE(Errors().find("k.key holds 4 keys of 24 bytes, not 5"), std::string::npos);
}

}  // namespace
}  // namespace tessaro::cli
