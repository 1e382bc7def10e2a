// job_page_bench: the job pages against tessaro-cli on the same jobs, alternating. First the same
// encryption (the built-in "Encryption" defaults: Blowfish CBC with ZIP, one archive) through the
// encryption job page (offscreen, the whole page: worker, progress list, timers) and through
// `tessaro-cli encrypt`; then the decryption of the archive the command line made through the
// decryption job page and through `tessaro-cli decrypt` with the same options (minimal restore, existing
// files overwritten), each side into its own output folder, emptied before every run. The input is one
// large file, or with --files a folder of many small files, where the pages write lines for every file
// to their lists. Each page's time includes what its wizard does ahead of the page (walking the folder,
// listing the archive), as the command line's does.
//
// For each job it prints the median wall time of each side, their ratio (page / command line), the
// longest gap between two ticks of a 10 ms timer on the user-interface thread while the page's job runs
// (the page's progress timer and Abort stay live only while that gap stays short), and the memory the
// page added: its resident size at the end of the job and at its peak, each less the size before the
// page opened. At the end it checks both sides' archives against each other and the restored files
// against the input.
//
// On a shared machine the wall times and the pauses move with the other load; the CPU time of each side
// (the command line's process, the page's whole process while the job runs: worker and user-interface
// thread) is printed beside them as the steadier figure, and so is the number of ticks that came late.
//
// Usage: job_page_bench [--mib N | --files N] [--runs N] [--thread-level 0|1|2] [--job encryption|decryption]
//   --mib N            one file of N MiB (default 256), half text, half random bytes
//   --files N          instead, a folder of N files of 1 to 8 KiB, 1,000 to a subfolder
//   --runs N           measured runs of each side (default 3), after one unmeasured run of each
//   --thread-level L   the page's "Thread Level" (default 1, normal: the command line runs at nice 0
//                      too, so the ratio measures the page and not the scheduler)
//   --job J            only that job (for a profile); decryption then decrypts an archive the command
//                      line made once
// BENCH_DIR=folder puts the input, the archives and the output folders there (default: a new folder in $TMPDIR or /tmp,
// removed at the end).

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "bench/bench_timing.h"
#include "log/log_file.h"
#include "operations/ui/decryption_job_page.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/encryption_job_page.h"
#include "platform/confirmations.h"
#include "platform/job_state.h"
#include "platform/job_thread.h"
#include "selection/file_list.h"
#include "selection/folder_walk.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"

using namespace tessaro;
using namespace tessaro::ui;

extern char** environ;

namespace {

const std::string kKeyHex(112, 'A');  // 56 bytes, Blowfish's key
const std::string kIvHex = "0011223344556677";

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

uint64_t NextRandom(uint64_t& state) {
  state ^= state << 13, state ^= state >> 7, state ^= state << 17;
  return state;
}

// Alternating 1 MiB blocks of repeated words (which ZIP shrinks) and of pseudo-random bytes (which it
// does not).
bool MakeInput(const std::string& path, int mib) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block(1 << 20);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  const char* const words[] = {"tessaro ", "archive ", "block ", "cipher ", "folder ", "key ", "wizard "};
  for (int i = 0; i < mib && out; ++i) {
    if (i % 2 == 0) {
      size_t at = 0, word = static_cast<size_t>(i);
      while (at < block.size()) {
        const char* w = words[(word = word * 5 + 3) % 7];
        for (; *w && at < block.size(); ++w) block[at++] = *w;
      }
    } else {
      for (size_t at = 0; at + 8 <= block.size(); at += 8) {
        const uint64_t value = NextRandom(state);
        std::memcpy(&block[at], &value, 8);
      }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return static_cast<bool>(out);
}

// `count` files of 1 to 8 KiB below `folder`, 1,000 to a subfolder; every other one text, which ZIP
// shrinks, the rest random bytes.
bool MakeSmallFiles(const std::string& folder, int count) {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  std::vector<char> bytes(8192);
  for (int i = 0; i < count; ++i) {
    const std::string sub = folder + "/part" + std::to_string(i / 1000);
    if (i % 1000 == 0) std::filesystem::create_directories(sub);
    const size_t size = 1024 + NextRandom(state) % (7 * 1024 + 1);
    for (size_t at = 0; at < size; at += 8) {
      const uint64_t value = i % 2 == 0 ? 0x2073656C69662061ull + at % 5 : NextRandom(state);  // "a files "
      std::memcpy(&bytes[at], &value, std::min<size_t>(8, size - at));
    }
    std::ofstream out(sub + "/file" + std::to_string(i) + ".dat", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  return true;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when there is none.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return 0;
}

// Lets the peak resident size (VmHWM) start again from the present size.
void ResetPeakResidentSize() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double CpuSeconds(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

struct Timing {
  double seconds = -1;  // wall time; negative when the run failed
  double cpu = 0;
  qint64 longestGapMs = 0;  // the page only
  int lateTicks = 0;        // gaps of 100 ms or more
  int ticks = 0;
  long extraKiB = 0;      // the page only: resident size at the job's end less before the page
  long extraPeakKiB = 0;  // the page only: peak resident size while it ran less before the page
};

// One run of the command line with `args` (after the program's name): its wall and CPU time.
Timing RunCommandLine(const std::string& cli, std::vector<std::string> args) {
  args.insert(args.begin(), cli);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const double start = Now();
  pid_t pid = 0;
  if (posix_spawn(&pid, cli.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  Timing run;
  run.seconds = Now() - start;
  run.cpu = CpuSeconds(usage);
  return run;
}

// Counts the files a folder walk adds, as the wizard's list view does.
class CountingView : public FileListView {
 public:
  void AddNodeToListView(FileListNode* node) override { CountShownNode(*node); }
  void DeleteAllRows() override {}
  void SetProgressRange(uint64_t) override {}
  void StepProgress() override {}
  void ResetProgress() override {}
  void FocusFirstRow() override {}
};

// The clocks of a page run, started before what the wizard does ahead of the page (walking the
// folder, listing the archive): the command line's time includes that work too.
struct RunStart {
  double wall = Now();
  double cpu = ProcessCpuSeconds();
};

// The program log a page run writes to, as the wizards' pages do; merged when the run is over.
class PageLog {
 public:
  explicit PageLog(const std::string& temp) : path_(temp + "/KSV98.LOG"), file_(CreateFileLog(nullptr, path_, temp)) {}
  ~PageLog() {
    if (file_) MergeAndCloseLogFile(nullptr, std::move(file_), path_, kLogKindProgram, nullptr, nullptr);
  }
  PageLog(const PageLog&) = delete;
  PageLog& operator=(const PageLog&) = delete;

  LogWorkFile* file() const { return file_.get(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<LogWorkFile> file_;
};

// Shows a job page for `spec` (offscreen, the whole page: worker, progress list, timers) until its
// button reads "OK", then presses it. The wall and CPU times run from `start` to then; meanwhile a 10 ms
// timer on the user-interface thread records the gaps between its ticks.
Timing MeasurePage(const RunStart& start, JobPageSpec spec) {
  Timing run;
  QEventLoop loop;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(10);
  ResetPeakResidentSize();
  const long rssBefore = StatusKiB("VmRSS");
  JobPage page(nullptr, std::move(spec));
  auto* button = page.findChild<QPushButton*>(ControlName(2998));
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 gap = sinceTick.restart();
    run.longestGapMs = std::max(run.longestGapMs, gap);
    run.lateTicks += gap >= 100 ? 1 : 0;
    ++run.ticks;
    if (button->text() == QStringLiteral("OK")) loop.quit();
  });
  ticker.start();
  sinceTick.start();
  page.show();
  loop.exec();
  run.seconds = Now() - start.wall;
  run.cpu = ProcessCpuSeconds() - start.cpu;
  ticker.stop();
  run.extraKiB = StatusKiB("VmRSS") - rssBefore;
  run.extraPeakKiB = StatusKiB("VmHWM") - rssBefore;
  button->click();
  if (page.result() != 1) run.seconds = -1;
  return run;
}

// The encryption of `input` into `archive` through the encryption job page, its input added as the
// wizard adds it (a folder walked into the list). `archive` is removed first.
Timing RunEncryptionPage(const std::string& input, const std::string& archive, const std::string& temp,
                         uint32_t level) {
  std::filesystem::remove(archive);
  const RunStart start;
  FileList files;
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  if (std::filesystem::is_directory(input)) {
    // As the wizard adds a folder: the files below it.
    CountingView view;
    FolderWalk walk;
    walk.list = &files;
    walk.view = &view;
    walk.folder = input;
    walk.sorted = true;
    AddFolderToList(walk);
  } else {
    CountShownNode(*AddPathToList(input, files, true));
  }
  ActiveWizard = kEncryptionWizard;

  EncryptionSettings settings;
  settings.archiveName = archive;
  settings.temporaryFolder = temp;
  settings.modeOverwrite = kOutputOverwrite;
  settings.confirmCancel = 0;
  settings.threadLevel = level;
  PageLog log(temp);
  if (!log.file()) return {};

  EncryptionJobInput job;
  job.files = &files;
  job.settings = &settings;
  job.keyHex = kKeyHex;
  job.ivHex = kIvHex;
  job.log = log.file();
  job.logPath = log.path();
  Timing run = MeasurePage(start, EncryptionJobPageSpec(job));
  ActiveWizard = kNoWizard;
  return run;
}

// The decryption of `archive` into `output` through the decryption job page, the archive's entries
// listed first as the wizard's step 2 lists them (all of them kept), with the decryption options of
// `DecryptionArgs`.
Timing RunDecryptionPage(const std::string& archive, const std::string& output, const std::string& temp,
                         uint32_t level) {
  const RunStart start;
  DecryptionSettings settings;
  settings.outputFolder = output;
  settings.createFolder = kFolderMinimal;
  settings.modeOverWrite = kItemAlways;
  settings.temporaryFolder = temp;
  settings.confirmCancel = 0;
  settings.threadLevel = level;

  DecryptionJobList jobs;
  jobs.archives = {archive};
  GuiOwner listingOwner(nullptr);
  ArchiveListing listing;
  if (!ListArcFiles(&listingOwner, jobs.archives, settings.createFolder, &listing, {}) || listing.entries.empty())
    return {};
  const ArchiveEntryRecord& last = *std::prev(listing.entries.end());
  jobs.type = last.encryptionType;
  jobs.mode = last.cipherMode;
  jobs.order = last.cipherOrder;
  jobs.compression = 1;  // ZIP, as it was encrypted
  jobs.groups = std::move(listing.groups);
  ActiveWizard = kDecryptionWizard;

  PageLog log(temp);
  if (!log.file()) return {};
  DecryptionJobInput input;
  input.jobList = &jobs;
  input.settings = &settings;
  input.keyHex = kKeyHex;
  input.log = log.file();
  input.logPath = log.path();
  Timing run = MeasurePage(start, DecryptionJobPageSpec(input));
  ActiveWizard = kNoWizard;
  return run;
}

// The command line's options of the decryption the page runs: the paths kept below the folders all
// entries share, existing files overwritten.
std::vector<std::string> DecryptionArgs(const std::string& archive, const std::string& output,
                                        const std::string& temp) {
  return {"decrypt", "-q",        "--output", output,       "--restore", "minimal", "--overwrite",
          "always",  "--key-hex", kKeyHex,    "--temp-dir", temp,        archive};
}

// Leaves `folder` there and empty.
void EmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
      return false;
  }
  return fa.eof() && fb.eof();
}

// Whether `output` holds the files of `input` (a file, or a folder's files, whose names are all
// different) with the same bytes, and nothing else; where below `output` they went is up to the
// restore mode.
bool RestoredFilesMatch(const std::string& input, const std::string& output) {
  std::map<std::string, std::string> originals;  // file name -> path
  if (std::filesystem::is_directory(input)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(input)) {
      if (entry.is_regular_file()) originals[entry.path().filename().string()] = entry.path().string();
    }
  } else {
    originals[std::filesystem::path(input).filename().string()] = input;
  }
  size_t restored = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output)) {
    if (!entry.is_regular_file()) continue;
    const auto original = originals.find(entry.path().filename().string());
    if (original == originals.end() || !SameBytes(original->second, entry.path().string())) return false;
    ++restored;
  }
  return restored == originals.size();
}

// Runs `commandLine` and `page` alternately (one unmeasured run of each first, which warms the caches)
// and prints each run and the medians against the targets. False when a run failed.
bool Compare(int runs, uint32_t level, const std::function<Timing()>& commandLine,
             const std::function<Timing()>& page) {
  std::vector<double> cliTimes, pageTimes, cliCpu, pageCpu;
  qint64 longestGap = 0;
  long extraKiB = 0, extraPeakKiB = 0;
  int lateTicks = 0, ticks = 0;
  for (int i = -1; i < runs; ++i) {
    const bool cliFirst = i % 2 == 0;
    Timing command, shown;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == cliFirst) {
        command = commandLine();
      } else {
        shown = page();
      }
    }
    if (command.seconds < 0 || shown.seconds < 0) {
      std::fprintf(stderr, "job_page_bench: a run failed (command line %s, page %s)\n",
                   command.seconds < 0 ? "failed" : "ok", shown.seconds < 0 ? "failed" : "ok");
      return false;
    }
    if (i < 0) continue;
    cliTimes.push_back(command.seconds);
    pageTimes.push_back(shown.seconds);
    cliCpu.push_back(command.cpu);
    pageCpu.push_back(shown.cpu);
    longestGap = std::max(longestGap, shown.longestGapMs);
    lateTicks += shown.lateTicks;
    ticks += shown.ticks;
    extraKiB = std::max(extraKiB, shown.extraKiB);
    extraPeakKiB = std::max(extraPeakKiB, shown.extraPeakKiB);
    std::printf(
        "  run %d: command line %.2f s (CPU %.2f s), page %.2f s (CPU %.2f s), longest tick gap %lld ms, "
        "page's extra memory %.1f MiB (peak %.1f MiB)\n",
        i + 1, command.seconds, command.cpu, shown.seconds, shown.cpu, static_cast<long long>(shown.longestGapMs),
        shown.extraKiB / 1024.0, shown.extraPeakKiB / 1024.0);
    std::fflush(stdout);
  }
  const double cliMedian = bench::Median(cliTimes), pageMedian = bench::Median(pageTimes);
  const double cliCpuMedian = bench::Median(cliCpu), pageCpuMedian = bench::Median(pageCpu);
  std::printf("  command line  %.2f s, CPU %.2f s (medians)\n", cliMedian, cliCpuMedian);
  std::printf("  job page      %.2f s, CPU %.2f s (medians, thread level %u)\n", pageMedian, pageCpuMedian, level);
  std::printf("  ratio page / command line: %.3f wall (target at most 1.05), %.3f CPU\n", pageMedian / cliMedian,
              pageCpuMedian / cliCpuMedian);
  std::printf(
      "  longest gap between UI timer ticks while the job ran: %lld ms (target under 100 ms); "
      "%d of %d ticks came 100 ms or more after the one before\n",
      static_cast<long long>(longestGap), lateTicks, ticks);
  std::printf(
      "  page's extra memory (resident size less before the page opened): %.1f MiB at the job's end, "
      "%.1f MiB at its peak (largest of the runs)\n",
      extraKiB / 1024.0, extraPeakKiB / 1024.0);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int mib = 256, runs = 3, fileCount = 0;
  uint32_t level = kThreadNormal;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--mib")
      mib = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--files")
      fileCount = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--thread-level")
      level = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    else if (option == "--job" &&
             (argv[i + 1] == std::string("encryption") || argv[i + 1] == std::string("decryption")))
      only = argv[i + 1];
    else {
      std::fprintf(stderr, "job_page_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  QApplication app(argc, argv);
  const std::string cli = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "cli/tessaro-cli";
  if (::access(cli.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "job_page_bench: no %s; build it first\n", cli.c_str());
    return 2;
  }
  std::string dir;
  if (const char* given = std::getenv("BENCH_DIR")) {
    dir = given;
    std::filesystem::create_directories(dir);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessaro-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  struct Cleanup {
    std::string dir;
    bool own;
    ~Cleanup() {
      if (own) std::filesystem::remove_all(dir);
    }
  } cleanup{dir, std::getenv("BENCH_DIR") == nullptr};

  const std::string input = dir + (fileCount ? "/input" : "/input.bin"), temp = dir + "/temp";
  const std::string cliArchive = dir + "/cli.ksv98", pageArchive = dir + "/page.ksv98";
  const std::string cliOutput = dir + "/cli-output", pageOutput = dir + "/page-output";
  std::filesystem::create_directories(temp);
  const std::string what = fileCount ? std::to_string(fileCount) + " files of 1-8 KiB" : std::to_string(mib) + " MiB";
  std::printf("job_page_bench: %s (Blowfish CBC, ZIP, one archive), %d runs each, alternating\n", what.c_str(), runs);
  std::fflush(stdout);
  if (!(fileCount ? MakeSmallFiles(input, fileCount) : MakeInput(input, mib))) {
    std::fprintf(stderr, "job_page_bench: cannot write %s\n", input.c_str());
    return 1;
  }

  const auto encryptByCommandLine = [&] {
    std::filesystem::remove(cliArchive);
    return RunCommandLine(cli, {"encrypt", "-q", "--archive", cliArchive, "--on-existence", "overwrite", "--key-hex",
                                kKeyHex, "--iv-hex", kIvHex, "--temp-dir", temp, input});
  };
  if (only == "decryption") {
    if (encryptByCommandLine().seconds < 0) {
      std::fprintf(stderr, "job_page_bench: tessaro-cli encrypt failed\n");
      return 1;
    }
  } else {
    std::printf("encryption (encryption job page against tessaro-cli encrypt):\n");
    if (!Compare(runs, level, encryptByCommandLine, [&] { return RunEncryptionPage(input, pageArchive, temp, level); }))
      return 1;
    if (fileCount == 0) {
      std::printf("  archives of both sides: %s\n", SameBytes(cliArchive, pageArchive) ? "identical bytes" : "differ");
    } else {
      // The page writes the wizard's list, which is sorted descending: the same entries, another order.
      std::printf("  archives of both sides: %s\n",
                  std::filesystem::file_size(cliArchive) == std::filesystem::file_size(pageArchive) ? "the same size"
                                                                                                    : "differ in size");
    }
  }
  if (only == "encryption") return 0;

  // Both sides decrypt the command line's archive, each into an output folder emptied before each run.
  std::printf(
      "decryption of that archive (decryption job page against tessaro-cli decrypt, "
      "minimal restore, overwrite always):\n");
  const bool decrypted = Compare(
      runs, level,
      [&] {
        EmptyFolder(cliOutput);
        return RunCommandLine(cli, DecryptionArgs(cliArchive, cliOutput, temp));
      },
      [&] {
        EmptyFolder(pageOutput);
        return RunDecryptionPage(cliArchive, pageOutput, temp, level);
      });
  if (!decrypted) return 1;
  std::printf("  restored files: command line's %s, page's %s\n",
              RestoredFilesMatch(input, cliOutput) ? "match the input" : "DIFFER from the input",
              RestoredFilesMatch(input, pageOutput) ? "match the input" : "DIFFER from the input");
  std::fflush(stdout);
  return 0;
}
