/*
 * Checks the text form of the settings store in both directions: FormatRegFile and ParseRegFile on
 * strings in memory, then ExportRegistryKey and ImportRegistryFile on real files, and last the
 * command-line program in a child process. The format tests need no store. The import and export
 * tests seed one through the StoreReg calls inside an IsolatedHome, act on a file, and compare
 * DumpStore snapshots to see what changed. The calls return 1 on success and 0 on failure, with
 * the reason in the error string. An import either applies the whole file or leaves the store as
 * it was.
 */
#include "settings/registry_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "settings/registry_store.h"
#include "tests/settings/isolated_home.h"

namespace tessaro {
namespace {

// The full path with its hive name, as the file format and the test helpers want it. The StoreReg
// calls take a root constant and a section name instead.
const std::string kProduct = "HKEY_CURRENT_USER\\Software\\Halvorn GmbH\\Tessaro for Windows 98";
const std::string kVersion = kProduct + "\\CurrentVersion";

// The terminating zero is part of the stored data. Without it the formatter leaves the quoted form
// and writes hex(1), as the "Unterminated" case shows.
RegValue Text(std::string name, std::string_view text) {
  RegValue v{std::move(name), RegType::Text, {text.begin(), text.end()}};
  v.data.push_back(0);
  return v;
}
// Numbers are stored as four bytes, lowest first: 0xA7 becomes a7 00 00 00, while the file shows
// it as dword:000000a7.
RegValue Number(std::string name, uint32_t n) {
  return {std::move(name),
          RegType::Number,
          {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
           static_cast<uint8_t>(n >> 24)}};
}
RegValue Binary(std::string name, std::vector<uint8_t> data) {
  return {std::move(name), RegType::Binary, std::move(data)};
}

// Bytes that count up from zero, so that a lost, doubled or swapped byte shows in the expected
// text. The cast wraps after 255.
std::vector<uint8_t> Count(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

// How each value is written: the forms of the REGEDIT4 format, byte for byte.
TEST(RegFileFormat, WritesEachValueFormExactly) {
  // Each line ends in CR LF. In the "Long" case the first line takes 22 bytes: 11 characters of
  // name and "hex:", 44 digits and 21 commas make 76. The second takes 25, since 2 blanks, 50
  // digits and 24 commas make 76 again, and the last 3 of the 50 bytes go on the third.
  const struct {
    RegValue value;
    std::string line;
  } cases[] = {
      {Text("LogFile", "/home/u/KSV98.LOG"), "\"LogFile\"=\"/home/u/KSV98.LOG\"\r\n"},
      {Text("Name", "C:\\a \"b\""), "\"Name\"=\"C:\\\\a \\\"b\\\"\"\r\n"},
      {Text("Quote\"d", ""), "\"Quote\\\"d\"=\"\"\r\n"},
      {Text("", "Tessaro"), "@=\"Tessaro\"\r\n"},
      {Number("Maximal LogFile Size", 32767), "\"Maximal LogFile Size\"=dword:00007fff\r\n"},
      {Number("Attribute", 0xA7), "\"Attribute\"=dword:000000a7\r\n"},
      {Binary("From", {0xd5, 0x07, 0x0b, 0x00}), "\"From\"=hex:d5,07,0b,00\r\n"},
      {Binary("Empty", {}), "\"Empty\"=hex:\r\n"},
      // Text the string form cannot carry.
      {Text("Two lines", "a\r\nb"), "\"Two lines\"=hex(1):61,0d,0a,62,00\r\n"},
      {RegValue{"Unterminated", RegType::Text, {'a', 'b'}}, "\"Unterminated\"=hex(1):61,62\r\n"},
      // A long list goes on over lines ending in a backslash, indented by two blanks; a line reaches
      // column 76 at most before its ",\".
      {Binary("Long", Count(50)),
       "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
       "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\r\n"
       "  2f,30,31\r\n"},
  };
  // One key with one value per case, so the expected file is the header, a blank line, the key
  // line, the value line and the closing blank line.
  for (const auto& c : cases) {
    const std::string file = FormatRegFile({{"HKEY_CURRENT_USER\\K", {c.value}}});
    EXPECT_EQ(file, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n" + c.line + "\r\n") << c.value.name;
    // And every form reads back as written.
    std::string error;
    const auto parsed = ParseRegFile(file, &error);
    // The assertions stop the test before an empty result is dereferenced or a missing key is
    // indexed.
    ASSERT_TRUE(parsed) << c.value.name << ": " << error;
    ASSERT_EQ(parsed->size(), 1u);
    // Compares name, type and data, so a text written as hex(1) must come back as Text and not as
    // Binary.
    EXPECT_TRUE((*parsed)[0].values.at(0) == c.value) << c.value.name;
  }
}

// A key without values still gets its line, since an import must be able to create it. The blank
// line closes each key, the last one too, and the two blanks inside "DES  ECB" belong to the name.
TEST(RegFileFormat, KeysFollowEachOtherWithABlankLine) {
  const std::vector<RegFileKey> keys = {
      {kProduct, {}},
      {kVersion + "\\Passwords", {Number("Min Key Len", 6), Text("DES  ECB", "0011223344556677")}},
  };
  EXPECT_EQ(FormatRegFile(keys),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Halvorn GmbH\\Tessaro for Windows 98]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Halvorn GmbH\\Tessaro for Windows 98\\CurrentVersion\\Passwords]\r\n"
            "\"Min Key Len\"=dword:00000006\r\n"
            "\"DES  ECB\"=\"0011223344556677\"\r\n"
            "\r\n");
}

// The parser takes more than the formatter writes: bare line feeds, a comment line, blanks around
// the equals sign and between bytes, and a dword of fewer than eight digits.
TEST(RegFileParse, AcceptsLineFeedsCommentsBlanksAndHiveCase) {
  const std::string text =
      "REGEDIT4\n"
      "\n"
      "; written by hand\n"
      "[hkey_classes_root\\.ksv98]\n"
      "@=\"Tessaro\"\n"
      "  \"Spaced\" = dword:1f  \n"
      "\"Wrapped\"=hex:01,02,\\\n"
      "   03 , 04\n";
  std::string error;
  const auto keys = ParseRegFile(text, &error);
  ASSERT_TRUE(keys) << error;
  // The hive name comes back in capitals whatever the file used, dword:1f is 31, and the two lines
  // of "Wrapped" join into one list of four bytes.
  const std::vector<RegFileKey> expected = {
      {"HKEY_CLASSES_ROOT\\.ksv98", {Text("", "Tessaro"), Number("Spaced", 0x1f), Binary("Wrapped", {1, 2, 3, 4})}}};
  EXPECT_TRUE(*keys == expected);
}

// The text is a std::string because some cases hold a NUL, which would end a plain character array
// early.
struct MalformedCase {
  const char* label;
  std::string text;
  std::string error;  // the start of the error
};
// GoogleTest finds this overload by argument type and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

// The home is a member, so each case gets its own empty store before its body runs.
class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {
 protected:
  test::IsolatedHome home_;
};

// A valid key and value come first: a partly applied import would show.
const std::string kValidStart = "REGEDIT4\r\n\r\n[" + kVersion + "\\General]\r\n\"LogFile\"=\"/new.log\"\r\n";

TEST_P(MalformedFileTest, IsRefusedAndChangesNothing) {
  const MalformedCase& c = GetParam();
  ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "General", "LogFile", "/old.log"), 1);
  // Taken after the seeding, so the later comparison covers the import alone.
  const std::string before = test::DumpStore();
  const std::string path = home_.dir().Write("in.reg", c.text);
  std::string error;
  EXPECT_EQ(ImportRegistryFile(path, &error), 0);
  // A search backwards from position 0 can match only at the start, so this tests for a prefix:
  // the path, a colon, then the line number and reason.
  EXPECT_EQ(error.rfind(path + ": " + c.error, 0), 0u) << error;
  EXPECT_NE(error.find("nothing was imported"), std::string::npos);
  EXPECT_EQ(test::DumpStore(), before);
}

// Some cases turn on a small detail. In "unterminated_name" the name runs on to the next quote and
// becomes "n=", so the parser misses the equals sign after it. "long_dword" has nine digits, one
// more than a 32-bit number can need. NULs are added as single characters, because inside a
// literal they would cut the text short there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFileTest,
    ::testing::Values(
        MalformedCase{"no_header", "[HKEY_CURRENT_USER\\A]\r\n", "line 1: not a registry file"},
        MalformedCase{"other_header", "Windows Registry Editor Version 5.00\r\n", "line 1: not a registry file"},
        MalformedCase{"value_before_key", "REGEDIT4\r\n\"a\"=\"b\"\r\n", "line 2: a value before the first key"},
        MalformedCase{"bad_dword", kValidStart + "\"n\"=dword:12x4\r\n", "line 5: malformed dword value"},
        MalformedCase{"long_dword", kValidStart + "\"n\"=dword:123456789\r\n", "line 5: malformed dword value"},
        MalformedCase{"unterminated_text", kValidStart + "\"n\"=\"abc\r\n", "line 5: malformed text value"},
        MalformedCase{"bad_escape", kValidStart + "\"n\"=\"a\\tb\"\r\n", "line 5: malformed text value"},
        MalformedCase{"unterminated_name", kValidStart + "\"n=\"abc\"\r\n", "line 5: expected \"=\""},
        MalformedCase{"other_hive", kValidStart + "[HKEY_LOCAL_MACHINE\\Software]\r\n", "line 5: key"},
        MalformedCase{"empty_key_part", kValidStart + "[HKEY_CURRENT_USER\\\\A]\r\n", "line 5: key"},
        MalformedCase{"unclosed_key", kValidStart + "[HKEY_CURRENT_USER\\A\r\n", "line 5: malformed key line"},
        MalformedCase{"key_deletion", kValidStart + "[-HKEY_CURRENT_USER\\A]\r\n", "line 5: deleting a key"},
        MalformedCase{"value_deletion", kValidStart + "\"LogFile\"=-\r\n", "line 5: deleting a value"},
        MalformedCase{"other_value_type", kValidStart + "\"n\"=hex(7):00,00\r\n", "line 5: value type 7"},
        MalformedCase{"number_of_two_bytes", kValidStart + "\"n\"=hex(4):01,02\r\n", "line 5: a number must"},
        MalformedCase{"bad_hex_byte", kValidStart + "\"n\"=hex:01,2g\r\n", "line 5: malformed hex value"},
        MalformedCase{"continued_past_end", kValidStart + "\"n\"=hex:01,\\\r\n", "line 5: the value goes on"},
        MalformedCase{"stray_line", kValidStart + "garbage\r\n", "line 5: expected a key or a value"},
        MalformedCase{"cr_in_value_name", kValidStart + "\"a\rb\"=\"x\"\r\n", "line 5: a value name must not"},
        MalformedCase{"nul_in_value_name", kValidStart + "\"a" + '\0' + "b\"=\"x\"\r\n",
                      "line 5: a value name must not"},
        MalformedCase{"nul_in_key_name", kValidStart + "[HKEY_CURRENT_USER\\A" + '\0' + "B]\r\n",
                      "line 5: a key name must not hold a NUL"}),
    [](const auto& info) { return std::string(info.param.label); });

// The seed covers both roots and all three value types, so one export exercises the text, dword
// and hex forms and can show that the other hive stays out.
class RegistryExportTest : public ::testing::Test {
 protected:
  // Runs after home_ is constructed, so these writes land in the temporary store.
  void SetUp() override {
    ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "General", "LogFile", "/home/u/KSV98.LOG"), 1);
    ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "General", "Limit LogFile Size", 1), 1);
    ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Passwords", "Min Key Len", 6), 1);
    ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "Passwords", "DES  ECB", "00112233AABBCCDD"), 1);
    // Sixteen counting bytes, which the export must show as 00 to 0f on a single line.
    const std::vector<uint8_t> date = Count(16);
    ASSERT_EQ(StoreRegValue(nullptr, kRootSettings, "Filter Date", "From", date.data(), RegType::Binary, 16), 1);
    ASSERT_EQ(StoreRegText(nullptr, kRootClasses, ".ksv98", "", "Tessaro"), 1);
  }
  test::IsolatedHome home_;
};

// The file starts at the key that was asked for, without lines for its parents, and takes in the
// whole tree below it.
TEST_F(RegistryExportTest, AnExportImportsBackToTheSameValues) {
  const std::string file = home_.dir().File("all.reg");
  std::string error;
  ASSERT_EQ(ExportRegistryKey("HKEY_CURRENT_USER\\Software\\Halvorn GmbH", file, &error), 1) << error;
  // The state that the first import further down must bring back exactly.
  const std::string exported = test::DumpStore();
  const std::string text = test::ReadFile(file);
  EXPECT_EQ(text.rfind("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Halvorn GmbH]\r\n", 0), 0u);
  EXPECT_NE(text.find("\"From\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f\r\n"), std::string::npos);
  EXPECT_EQ(text.find("HKEY_CLASSES_ROOT"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The export carries the values of the "Passwords" section, so the owner alone may read or write
  // the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Change what the file holds, add what it does not: the import restores the one, keeps the other.
  ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "General", "LogFile", "/changed.log"), 1);
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Passwords", "Min Key Len", 1), 1);
  ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "Passwords", "DES  ECB", "FFFF"), 1);
  ASSERT_EQ(ImportRegistryFile(file, &error), 1) << error;
  EXPECT_EQ(test::DumpStore(), exported);
  // A section the file does not know. It must survive the second import, because an import merges
  // and does not clear the tree first.
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Wipe", "Wipe Passes", 4), 1);
  ASSERT_EQ(ImportRegistryFile(file, &error), 1) << error;
  EXPECT_TRUE(test::StoredValue(kVersion + "\\Wipe", "Wipe Passes"));
}

// The whole file is compared, so a value from another section or a line for a parent key would
// fail the test.
TEST_F(RegistryExportTest, KeysOnlyExportHoldsOnlyThePasswordsSection) {
  const std::string file = home_.dir().File("keys.reg");
  std::string error;
  ASSERT_EQ(ExportRegistryKey(kVersion + "\\Passwords", file, &error), 1) << error;
  EXPECT_EQ(test::ReadFile(file), "REGEDIT4\r\n\r\n[" + kVersion +
                                      "\\Passwords]\r\n\"Min Key Len\"=dword:00000006\r\n"
                                      "\"DES  ECB\"=\"00112233AABBCCDD\"\r\n\r\n");
}

// Covers a key that is missing, a hive the store does not have, and a target folder that does not
// exist. An export that opened its target before finding the key would already have emptied the
// old file.
TEST_F(RegistryExportTest, AFailedExportLeavesAnExistingFileAlone) {
  const std::string file = home_.dir().Write("old.reg", "previous content");
  std::string error;
  EXPECT_EQ(ExportRegistryKey(kVersion + "\\NoSuchSection", file, &error), 0);
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  EXPECT_EQ(ExportRegistryKey("HKEY_USERS\\x", file, &error), 0);
  EXPECT_EQ(test::ReadFile(file), "previous content");
  // Nothing is left beside it either.
  EXPECT_EQ(ExportRegistryKey(kVersion, home_.dir().File("missing-folder/x.reg"), &error), 0);
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// The program and its command line: "/E FILE KEY" exports, "FILE" and "/S FILE" import.
TEST_F(RegistryExportTest, TheProgramExportsAndImportsByItsCommandLine) {
  // Gives the exit code of the program, or -1 when a signal ended it. The arguments come by value
  // because the program path is put in front of them as argv[0].
  auto run = [](std::vector<std::string> args) {
    args.insert(args.begin(), TESSARO_REGEDIT_PATH);
    // The child inherits the environment that home_ has set, so the program works on the store of
    // this test.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The pointers refer into args, which must stay unchanged from here to execv, and execv
      // needs the null pointer as the end mark. An exit code of 127 means the program could not be
      // started.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string file = home_.dir().File("out.reg");
  EXPECT_EQ(run({"/E", file, kVersion + "\\Passwords"}), 0);
  // Changes the number away from the exported 6, so the next check can succeed only if the import
  // wrote it back. The same is done with 2 before the "/S" form.
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Passwords", "Min Key Len", 1), 1);
  EXPECT_EQ(run({file}), 0);
  // The name given to Number plays no part, as the data bytes alone are compared.
  EXPECT_EQ(test::StoredValue(kVersion + "\\Passwords", "Min Key Len")->data, Number("", 6).data);
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Passwords", "Min Key Len", 2), 1);
  EXPECT_EQ(run({"/S", file}), 0);
  EXPECT_EQ(test::StoredValue(kVersion + "\\Passwords", "Min Key Len")->data, Number("", 6).data);

  const std::string bad = home_.dir().Write("bad.reg", "not a registry file");
  // Exit code 1 stands for a command that was understood but failed, 2 for a command line with
  // parts missing, and asking for help counts as success.
  EXPECT_EQ(run({bad}), 1);
  EXPECT_EQ(run({"/E", file, "HKEY_CURRENT_USER\\Nothing"}), 1);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"/E", file}), 2);
  EXPECT_EQ(run({"/S"}), 2);
  EXPECT_EQ(run({"--help"}), 0);
}

// A device, a huge file or a huge line: refused before reading, and the error stays short.
TEST_F(RegistryExportTest, ImportRefusesWhatIsNoRegistryFile) {
  ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "General", "LogFile", "/old.log"), 1);
  const std::string before = test::DumpStore();
  std::string error;
  EXPECT_EQ(ImportRegistryFile("/dev/null", &error), 0);
  EXPECT_EQ(error, "/dev/null is a character device, not a registry file");

  const std::string huge = home_.dir().Write("huge.reg", kValidStart);
  // Truncating to a larger size extends the file without writing its content, so a file one byte
  // over the limit costs almost no time or disk space.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxRegFileSize) + 1), 0);
  EXPECT_EQ(ImportRegistryFile(huge, &error), 0);
  EXPECT_EQ(error, huge + " is larger than 64 MiB, too large for a registry file; nothing was imported");

  // The key name is "HKEY_X" and 10 << 20 further characters: 6 + 10485760 = 10485766, the length
  // the error must report.
  const std::string longLine =
      home_.dir().Write("line.reg", kValidStart + "[HKEY_X" + std::string(10 << 20, 'x') + "]\r\n");
  EXPECT_EQ(ImportRegistryFile(longLine, &error), 0);
  // The error shows the beginning of the name and its length instead of ten million characters.
  // The failure output is cut for the same reason.
  EXPECT_LT(error.size(), 400u);
  EXPECT_NE(error.find("line 5: key \"HKEY_Xxxx"), std::string::npos) << error.substr(0, 400);
  EXPECT_NE(error.find("(10485766 characters)"), std::string::npos) << error.substr(0, 400);
  EXPECT_EQ(test::DumpStore(), before);
}

}  // namespace
}  // namespace tessaro
