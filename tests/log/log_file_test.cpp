#include "log/log_file.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // The order of a directory iteration is unspecified. The callers expect one name or none, so the
  // list is not sorted.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// A Save As dialog that answers from a script and records what it was asked.
class ScriptedSaveAs : public SaveAsPrompt {
 public:
  std::optional<std::string> AskSaveAs(const SaveAsRequest& r) override {
    // The request is copied into strings of its own, so it can be checked after the merge has
    // returned. The filter keeps its embedded zero characters this way.
    requests.push_back({std::string(r.title), std::string(r.filter), std::string(r.defaultExtension), r.initialPath});
    // An empty script answers as a cancelled dialog does, so a test that queues nothing tests
    // cancelling.
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  struct Request {
    std::string title, filter, extension, initial;
  };
  std::vector<std::optional<std::string>> answers;
  std::vector<Request> requests;
};

class StoredPath : public LogPathSetting {
 public:
  void Store(std::string_view section, std::string_view name, const std::string& path) override {
    // Section, name and path become one string, for example "General\LogFile=" followed by the
    // path, so that a test case can give the expected start as plain text.
    stored.push_back(std::string(section) + "\\" + std::string(name) + "=" + path);
  }
  std::vector<std::string> stored;
};

class LogFileTest : public testing::Test {
 protected:
  std::string work() const { return dir_.path() + "/work"; }
  // The working folder is kept apart from the logs, so a file left behind shows up in
  // FilesIn(work()).
  void SetUp() override { std::filesystem::create_directory(work()); }
  std::unique_ptr<LogWorkFile> Create(const std::string& logPath) { return CreateFileLog(&sink_, logPath, work()); }

  test::TempDir dir_;
  test::RecordingSink sink_;
  test::LogCapture capture_;
};

TEST_F(LogFileTest, RunAppendsToAWorkingCopyAndMergesItBack) {
  const std::string logPath = dir_.Write("KSV98.LOG", "old line\r\n");
  std::unique_ptr<LogWorkFile> log = Create(logPath);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(LastErrorCode, 0u);
  const std::string name = std::filesystem::path(log->szWorkPath).filename();
  EXPECT_EQ(name.substr(0, 3), "ksv");
  EXPECT_EQ(name.substr(name.size() - 4), ".txt");
  EXPECT_EQ(FilesIn(work()), std::vector<std::string>{name});
  // The mask drops the other mode bits. What remains must be exactly read and write for the owner,
  // since the copy holds the whole log.
  EXPECT_EQ(std::filesystem::status(log->szWorkPath).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  EXPECT_EQ(AddMsgToLog(&sink_, log.get(), "first"), 1);
  // An empty message is still a line and adds just "\r\n".
  EXPECT_EQ(AddMsgToLog(&sink_, log.get(), ""), 1);
  EXPECT_EQ(AddMsgToLog(&sink_, log.get(), "third"), 1);
  // The log itself is untouched while the run goes on.
  EXPECT_EQ(test::ReadFile(logPath), "old line\r\n");
  EXPECT_EQ(test::ReadFile(log->szWorkPath), "old line\r\nfirst\r\n\r\nthird\r\n");

  // The move gives the working copy to the merge, and `log` is null from here on. No Save As and
  // no setting are passed because this merge succeeds at the first attempt.
  EXPECT_EQ(MergeAndCloseLogFile(&sink_, std::move(log), logPath, kLogKindProgram, nullptr, nullptr), 1);
  EXPECT_EQ(test::ReadFile(logPath), "old line\r\nfirst\r\n\r\nthird\r\n");
  EXPECT_TRUE(FilesIn(work()).empty());
  EXPECT_TRUE(sink_.errors.empty());
}

TEST_F(LogFileTest, MissingLogStartsEmptyAndIsCreatedByTheMerge) {
  const std::string logPath = dir_.File("new.log");
  std::unique_ptr<LogWorkFile> log = Create(logPath);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(test::ReadFile(log->szWorkPath), "");
  AddMsgToLog(&sink_, log.get(), "only");
  MergeAndCloseLogFile(&sink_, std::move(log), logPath, kLogKindProgram, nullptr, nullptr);
  EXPECT_EQ(test::ReadFile(logPath), "only\r\n");
}

TEST_F(LogFileTest, ALogThatCannotBeCopiedIsNotReplacedByTheRun) {
  // A folder where the log should be: it exists but cannot be read as a file.
  const std::string logPath = dir_.File("folder.log");
  std::filesystem::create_directory(logPath);
  // Unlike a missing log, which starts empty, one that exists but cannot be read must stop the
  // creation: a merge from an empty copy would replace its content.
  EXPECT_EQ(Create(logPath), nullptr);
  EXPECT_EQ(LastErrorCode, 2013u);
  ASSERT_EQ(sink_.errors.size(), 1u);
  EXPECT_EQ(sink_.errors[0].caption, "CreateFileLog()");
  EXPECT_TRUE(FilesIn(work()).empty());

  // Here the log is merely missing, which is allowed, and it is the working folder that does not
  // exist. The code 2011 tells this from the 2013 above.
  EXPECT_EQ(CreateFileLog(&sink_, dir_.File("x.log"), dir_.File("no-such-folder")), nullptr);
  EXPECT_EQ(LastErrorCode, 2011u);
}

TEST_F(LogFileTest, AppendingWithoutAnOpenLogDoesNothing) {
  EXPECT_EQ(AddMsgToLog(&sink_, nullptr, "lost"), 0);
  LogWorkFile closed;
  EXPECT_EQ(AddMsgToLog(&sink_, &closed, "lost"), 0);
  EXPECT_TRUE(sink_.errors.empty());
}

TEST_F(LogFileTest, TwoThreadsAppendingKeepEveryLineWhole) {
  std::unique_ptr<LogWorkFile> log = Create(dir_.File("t.log"));
  ASSERT_NE(log, nullptr);
  constexpr int kLines = 2000;
  auto writer = [&](char tag) {
    // A line is 40 equal letters and a number, such as "uuu...u17". If two appends were mixed, the
    // result would match none of the expected lines.
    for (int i = 0; i < kLines; ++i) AddMsgToLog(nullptr, log.get(), std::string(40, tag) + std::to_string(i));
  };
  std::thread ui(writer, 'u'), job(writer, 'j');
  // Both threads use `log` by reference, so they must have ended before the file is read and the
  // log destroyed.
  ui.join();
  job.join();
  std::istringstream text(test::ReadFile(log->szWorkPath));
  std::set<std::string> seen;
  std::string line;
  // Splitting at '\n' leaves the '\r' at the end of each line. An empty line or a missing '\r'
  // means that the text and the line end of an append were separated.
  while (std::getline(text, line, '\n')) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    EXPECT_TRUE(seen.insert(line).second) << line;
  }
  EXPECT_EQ(seen.size(), 2u * kLines);
  for (char tag : {'u', 'j'}) {
    for (int i = 0; i < kLines; ++i) EXPECT_TRUE(seen.count(std::string(40, tag) + std::to_string(i)));
  }
}

// `question` is the answer to the registry question and is queued even when nobody is logged in,
// where it must stay unused. `stored` is the expected entry up to the '='.
struct MergeCase {
  const char* what;
  LogKind kind;
  bool loggedIn;
  Answer question;
  const char* title;
  const char* extension;
  const char* stored;  // "" when nothing is stored
};

class MergeSaveAsTest : public LogFileTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(MergeSaveAsTest, UnwritableDestinationOffersAnotherName) {
  const MergeCase& c = GetParam();
  // The folder "missing" is never created. The run can still start, as a log that is not there
  // counts as empty, but the merge cannot write to it.
  const std::string failing = dir_.File("missing/KSV98.LOG");
  const std::string chosen = dir_.File("chosen.log");
  std::unique_ptr<LogWorkFile> log = Create(failing);
  ASSERT_NE(log, nullptr);
  AddMsgToLog(&sink_, log.get(), "kept");
  ScriptedSaveAs saveAs;
  // The first name lies in the same missing folder and fails too, so the merge has to ask again.
  // That explains two requests and two errors below.
  saveAs.answers = {dir_.File("missing/again.log"), chosen};
  StoredPath setting;
  sink_.QueueAnswer(c.question);

  EXPECT_EQ(MergeAndCloseLogFile(&sink_, std::move(log), failing, c.kind, &saveAs, c.loggedIn ? &setting : nullptr), 1);
  EXPECT_EQ(test::ReadFile(chosen), "kept\r\n");
  ASSERT_EQ(saveAs.requests.size(), 2u);
  EXPECT_EQ(saveAs.requests[0].title, c.title);
  EXPECT_EQ(saveAs.requests[0].extension, c.extension);
  EXPECT_EQ(saveAs.requests[0].initial, failing);
  // The second dialog starts from the name that has just failed, not from the original log.
  EXPECT_EQ(saveAs.requests[1].initial, dir_.File("missing/again.log"));
  ASSERT_EQ(sink_.errors.size(), 2u);
  EXPECT_EQ(sink_.errors[0].caption, "MergeAndCloseLogFile()");
  EXPECT_NE(sink_.errors[0].text.find("CopyFile() failed for"), std::string::npos);
  // Without a login there is no setting to update, so the question must not come up. With one it
  // is asked once, after the name that worked.
  if (c.loggedIn) {
    ASSERT_EQ(sink_.questions.size(), 1u);
    EXPECT_EQ(sink_.questions[0].caption, "");
    EXPECT_EQ(sink_.questions[0].text, std::string("Do you want to update your registry key '") +
                                           (c.kind == kLogKindProgram ? "LogFile" : "ListFile") + "' with '" + chosen +
                                           "'");
  } else {
    EXPECT_TRUE(sink_.questions.empty());
  }
  EXPECT_EQ(setting.stored, *c.stored ? std::vector<std::string>{c.stored + chosen} : std::vector<std::string>{});
  EXPECT_TRUE(FilesIn(work()).empty());
  EXPECT_EQ(LastErrorCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MergeSaveAsTest,
    testing::Values(MergeCase{"log, logged in, yes", kLogKindProgram, true, Answer::Yes,
                              "Please give me a filename for logging informations", "log", "General\\LogFile="},
                    MergeCase{"log, logged in, no", kLogKindProgram, true, Answer::No,
                              "Please give me a filename for logging informations", "log", ""},
                    MergeCase{"log, not logged in", kLogKindProgram, false, Answer::Yes,
                              "Please give me a filename for logging informations", "log", ""},
                    MergeCase{"list, logged in, yes", kLogKindDecryptionList, true, Answer::Yes,
                              "Save the names of the encrypted files in ...", "dec", "Decryption\\ListFile="}));

TEST_F(LogFileTest, CancellingTheSaveAsLosesTheRunButNotTheWorkingFolder) {
  const std::string failing = dir_.File("missing/KSV98.LOG");
  std::unique_ptr<LogWorkFile> log = Create(failing);
  ASSERT_NE(log, nullptr);
  ScriptedSaveAs saveAs;
  // Cancelling counts as a finished merge and returns 1, so the result does not tell whether the
  // lines were kept.
  EXPECT_EQ(MergeAndCloseLogFile(&sink_, std::move(log), failing, kLogKindProgram, &saveAs, nullptr), 1);
  EXPECT_EQ(saveAs.requests.size(), 1u);
  // The filter separates its parts with zero characters. Without the explicit length of 43 the
  // expected string would end after the first part.
  EXPECT_EQ(saveAs.requests[0].filter, std::string("Log Files (*.LOG)\0*.log\0All Files (*.*)\0*.*", 43));
  EXPECT_TRUE(FilesIn(work()).empty());
  EXPECT_FALSE(std::filesystem::exists(failing));
}

// `kept` is the smaller of `size` and `maxKiB` * 1024: a limit of 70 keeps 71680 of 200000 bytes
// and drops the first 128320.
struct LimitCase {
  const char* what;
  size_t size;
  uint32_t maxKiB;
  size_t kept;
};

class LimitTest : public LogFileTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, KeepsExactlyTheLastBytes) {
  const LimitCase& c = GetParam();
  std::string content;
  // Numbered lines make the content differ from place to place, so keeping the right number of
  // bytes from the wrong place is noticed.
  for (size_t i = 0; content.size() < c.size; ++i) content += "line " + std::to_string(i) + "\r\n";
  content.resize(c.size);
  const std::string logPath = dir_.Write("KSV98.LOG", content);
  EXPECT_EQ(LimitLogFileSize(&sink_, logPath, c.maxKiB), 1) << c.what;
  // The cut goes by bytes and not by lines: with 2049 bytes and a limit of 2 only the first byte
  // goes, and the log then starts inside a line.
  EXPECT_EQ(test::ReadFile(logPath), content.substr(content.size() - c.kept)) << c.what;
  EXPECT_TRUE(sink_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LimitTest,
                         testing::Values(LimitCase{"exactly the limit", 2048, 2, 2048},
                                         LimitCase{"one byte more", 2049, 2, 2048},
                                         LimitCase{"limit 0 empties", 500, 0, 0},
                                         LimitCase{"several buffers", 200000, 70, 71680},
                                         LimitCase{"below the limit", 10, 1, 10}));

TEST_F(LogFileTest, LimitOfAMissingLogIsReported) {
  const std::string logPath = dir_.File("none.log");
  EXPECT_EQ(LimitLogFileSize(&sink_, logPath, 1), 0);
  EXPECT_EQ(LastErrorCode, 2014u);
  ASSERT_EQ(sink_.errors.size(), 1u);
  // Errno 2 is ENOENT: a missing log is an error for the limit, although it is none for
  // CreateFileLog.
  EXPECT_EQ(sink_.errors[0].text, "LimitLogFileSize() : CreateFile(read) failed for " + logPath + " with errno 2");
}

}  // namespace
}  // namespace tessaro
