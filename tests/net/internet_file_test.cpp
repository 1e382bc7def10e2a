// Downloads from a web server the test starts on 127.0.0.1: whole files byte for byte with their
// status line and progress, transfers that break off and are continued, addresses that cannot be
// fetched (a self-signed certificate among them), aborts, and the rate across midnight.

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "net/internet_file.h"
#include "platform/errors.h"
#include "tests/net/local_web_server.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

class RecordingBar : public DownloadProgressBar {
 public:
  void SetRange(uint64_t maximum) override { range = maximum; }
  void SetPosition(uint64_t position) override { positions.push_back(position); }
  uint64_t range = 0;
  std::vector<uint64_t> positions;
};

// An owner whose event dispatching presses Abort after `pumpsBeforeAbort` calls (never when negative).
class AbortingSink : public test::RecordingSink {
 public:
  void PumpMessages() override {
    if (pumpsBeforeAbort >= 0 && ++pumps > pumpsBeforeAbort) AbortRequested = true;
  }
  int pumpsBeforeAbort = -1;
  int pumps = 0;
};

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

class InternetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AbortRequested = false;
    LastErrorCode = 0;
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(session.has_value());
  }
  void TearDown() override { AbortRequested = false; }

  int Get(const std::string& path, DownloadView view = {}) {
    return GetInternetFile(&sink, view, *session, server.Url(path), target);
  }

  test::TempDir site;
  test::TempDir out;
  // Not a multiple of 4,096 nor of 1,024, so the last block and the last progress step are partial.
  const std::string payload = test::RandomBytes(3 * 4096 * 10 + 777, 29);
  const std::string served = site.Write("setup.exe", payload);
  test::LocalWebServer server{site.path()};
  AbortingSink sink;
  std::optional<InternetSession> session = OpenInternetSession(&sink, "Tessaro test");
  const std::string old = "the file that was here before";
  const std::string target = out.Write("setup.exe", old);
};

TEST_F(InternetFileTest, DownloadsByteForByteWithStatusAndProgress) {
  RecordingBar bar;
  ASSERT_EQ(Get("/setup.exe", {.statusLine = true, .progressBar = &bar}), 1);
  EXPECT_TRUE(test::ReadFile(target) == payload);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(bar.range, (payload.size() - 1) / 1024);
  ASSERT_FALSE(bar.positions.empty());
  EXPECT_EQ(bar.positions.front(), 0u);
  EXPECT_EQ(bar.positions.back(), payload.size() / 1024);
  ASSERT_FALSE(sink.controlTexts.empty());
  EXPECT_EQ(sink.controlTexts.front().first, kDownloadStatusControl);
  const std::string size = std::to_string(payload.size());
  EXPECT_EQ(sink.controlTexts.front().second.rfind("0 Bytes of " + size + " Bytes received at ", 0), 0u);
  EXPECT_EQ(sink.controlTexts.back().second.rfind(size + " Bytes of " + size + " Bytes received at ", 0), 0u);
  // Every block is at most 4,096 bytes: at least one status line per block.
  EXPECT_GE(sink.controlTexts.size(), payload.size() / kDownloadBlockBytes + 1);
  EXPECT_EQ(FolderNames(out.path()), std::vector<std::string>{"setup.exe"});
}

TEST_F(InternetFileTest, ABrokenTransferIsContinuedAndFailsOnlyAfterElevenAttempts) {
  // Cut half-way, then twice nothing, then served: the restarts ask for the rest and the file is whole.
  ASSERT_EQ(Get("/cut3/setup.exe"), 1);
  EXPECT_TRUE(test::ReadFile(target) == payload);
  EXPECT_EQ(server.Requests("/cut3/setup.exe"), 4);
  EXPECT_TRUE(sink.errors.empty());

  // Cut every time: the read fails after eleven attempts, the file it was to replace stays.
  const std::string before = test::ReadFile(target);
  EXPECT_EQ(Get("/cut99/setup.exe"), 0);
  // The break is the first failed read; each further attempt starts the transfer again.
  EXPECT_EQ(server.Requests("/cut99/setup.exe"), kDownloadReadAttempts);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "DownloadInternetFile()");
  EXPECT_EQ(sink.errors[0].text.rfind("DownloadInternetFile() : InternetReadFile() failed for '4096l' bytes", 0), 0u);
  EXPECT_EQ(LastErrorCode, 2044u);
  EXPECT_TRUE(test::ReadFile(target) == before);
  EXPECT_EQ(FolderNames(out.path()), std::vector<std::string>{"setup.exe"});
}

TEST_F(InternetFileTest, AnAbortedDownloadLeavesNoFileAndNoMessage) {
  site.Write("big.exe", test::RandomBytes(200 * 1024, 3));
  sink.pumpsBeforeAbort = 20;
  EXPECT_EQ(Get("/slow/big.exe", {.statusLine = true}), 0);
  EXPECT_EQ(LastErrorCode, kAbortedByUser);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(test::ReadFile(target) == old);
  EXPECT_EQ(FolderNames(out.path()), std::vector<std::string>{"setup.exe"});
}

TEST_F(InternetFileTest, AddressesThatCannotBeFetchedAreReportedAndWriteNothing) {
  test::LocalWebServer https(site.path(), true);
  ASSERT_TRUE(https.ok());
  RecordingBar bar;
  struct Case {
    std::string address;
    DownloadView view;
    std::string text;  // the report's start
  };
  const std::vector<Case> cases = {
      // Without a progress bar the address is left out of the text.
      {server.Url("/missing.txt"), {}, "GetInternetFile() : InternetOpenUrl() failed for '' with errno 404"},
      {server.Url("/missing.txt"), {.progressBar = &bar},
       "GetInternetFile() : InternetOpenUrl() failed for '" + server.Url("/missing.txt") + "' with errno 404"},
      // A server whose certificate nobody vouches for is refused.
      {https.Url("/setup.exe"), {}, "GetInternetFile() : InternetOpenUrl() failed for '' with errno 60"},
      {"http://127.0.0.1:1/setup.exe", {}, "GetInternetFile() : InternetOpenUrl() failed for '' with errno 7"},
      // Only web addresses are fetched.
      {"file://" + served, {}, "GetInternetFile() : InternetOpenUrl() failed for '' with errno 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    sink.errors.clear();
    EXPECT_EQ(GetInternetFile(&sink, c.view, *session, c.address, target), 0);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, "GetInternetFile()");
    EXPECT_EQ(sink.errors[0].text, c.text);
    EXPECT_EQ(LastErrorCode, 2045u);
    EXPECT_TRUE(test::ReadFile(target) == old);
  }
  EXPECT_EQ(https.Requests("/setup.exe"), 0);
  EXPECT_EQ(FolderNames(out.path()), std::vector<std::string>{"setup.exe"});
}

TEST(DownloadRateTest, CountsSecondsSinceTheStartAcrossMidnight) {
  struct Case {
    uint64_t bytes;
    long start, now, rate;
  };
  for (const Case& c : std::vector<Case>{
           {5000, 100, 100, 0},         // the first second
           {5000, 100, 110, 500},       // ten seconds
           {8000, 86398, 2, 2000},      // 23:59:58 to 00:00:02
           {8000, 86399, 0, 8000},      // one second across midnight
           {1ull << 40, 0, 1, 1099511627776},
       }) {
    EXPECT_EQ(DownloadRate(c.bytes, c.start, c.now), c.rate) << c.start << " " << c.now;
  }
}

}  // namespace
}  // namespace tessaro
