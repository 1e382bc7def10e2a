// archive_contents_bench: "Contents of selected archive files" over one archive of many small stored
// entries (no encryption, no compression), offscreen. Prints the time from showing the dialog until its
// list is complete, the longest gap between two ticks of a 10 ms timer on the user-interface thread
// meanwhile (the window stays live only while that gap stays short), and as the peer the engine's own
// listing of the same archive without a window (GetArcFiles, as tessaro-cli list reads it). Then the
// time of one sort by each of the Name and CRC columns, which runs on the user-interface thread.
//
// Usage: archive_contents_bench [--entries N] (default 300000)
// BENCH_DIR=folder puts the archive there (default: a new folder in $TMPDIR or /tmp, removed at the end).

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive_format.h"
#include "bench/bench_timing.h"
#include "archive/archive_reader.h"
#include "archive/entry_list.h"
#include "archive/ui/archive_contents_dialog.h"
#include "platform/file.h"

using namespace tessaro;
using namespace tessaro::ui;

namespace {

// Entries of 16 bytes each, 1,000 to a folder, their times a second apart.
bool WriteArchive(const std::string& path, int entries) {
  File file;
  if (!file.Open(path, File::Mode::Create)) return false;
  const char data[16] = "0123456789abcde";
  for (int i = 0; i < entries; ++i) {
    ArchiveEntryHeader h;
    h.magic = ArchiveMagic;
    h.hostSystem = 2;
    char name[64];
    std::snprintf(name, sizeof name, "C:\\bench\\folder%03d\\file%06d.txt", i / 1000, i);
    h.name = name;
    h.nameLength = static_cast<uint32_t>(h.name.size() + 1);
    h.lastWriteTime = h.creationTime = h.lastAccessTime = FileTimeFromUnix(1'000'000'000 + i);
    h.sourceSize = h.storedSize = sizeof data;
    h.crc32 = static_cast<uint32_t>(i) * 2654435761u;
    if (!write_header(nullptr, file, h, HeaderLengthOf(h)) || !file.Write(data, sizeof data)) return false;
  }
  const uint8_t end[2] = {0, 0};
  return file.Write(end, sizeof end);
}

}  // namespace

int main(int argc, char** argv) {
  int entries = 300000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--entries") == 0 && i + 1 < argc) {
      entries = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "Usage: archive_contents_bench [--entries N]\n");
      return 2;
    }
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  namespace fs = std::filesystem;
  const char* given = std::getenv("BENCH_DIR");
  std::string dir = given ? given : "";
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "contents-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  const std::string archive = dir + "/bench.ksv98";
  QElapsedTimer clock;
  clock.start();
  if (!WriteArchive(archive, entries)) {
    std::fprintf(stderr, "cannot write %s\n", archive.c_str());
    return 1;
  }
  std::printf("archive: %d entries, %.1f MB, written in %.2f s\n", entries, double(fs::file_size(archive)) / 1e6,
              clock.elapsed() / 1000.0);

  clock.restart();
  ArchiveEntryList peer;
  if (!GetArcFiles(nullptr, peer, archive)) return 1;
  const double peerSeconds = clock.elapsed() / 1000.0;

  ArchiveContentsDialog dialog(nullptr, {archive});
  QSignalSpy filled(&dialog, &ArchiveContentsDialog::filled);
  QElapsedTimer tick;
  qint64 longestGap = 0;
  double longestGapCpu = 0;  // of the user-interface thread, within the longest gap
  double lastCpu = bench::ThreadSeconds();
  int late = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 gap = tick.restart();
    const double cpu = bench::ThreadSeconds();
    if (gap > longestGap) {
      longestGap = gap;
      longestGapCpu = (cpu - lastCpu) * 1000;
    }
    lastCpu = cpu;
    if (gap > 100) ++late;
  });
  clock.restart();
  tick.start();
  ticker.start();
  dialog.show();
  while (filled.isEmpty()) app.processEvents(QEventLoop::WaitForMoreEvents);
  const double fillSeconds = clock.elapsed() / 1000.0;
  ticker.stop();

  std::printf("rows listed: %d of %zu (%s)\n", dialog.model()->rowCount(), peer.size(),
              filled[0][0].toBool() ? "complete" : "failed");
  std::printf("dialog until the list is complete: %.2f s (the listing starts 0.10 s after showing)\n", fillSeconds);
  std::printf("engine listing alone (GetArcFiles): %.2f s; ratio dialog / engine: %.2f\n", peerSeconds,
              fillSeconds / peerSeconds);
  std::printf("longest event-loop gap while filling: %lld ms (target under 100 ms), of which the user-interface "
              "thread ran %.0f ms (the rest it waited for a processor); gaps over 100 ms: %d\n",
              static_cast<long long>(longestGap), longestGapCpu, late);

  for (const auto& [column, name] : {std::pair{int(ArchiveContentsModel::kName), "Name"},
                                     std::pair{int(ArchiveContentsModel::kCrc), "CRC"}}) {
    clock.restart();
    dialog.model()->sort(column, Qt::DescendingOrder);
    app.processEvents();
    std::printf("sort by %s (user-interface thread): %lld ms\n", name, static_cast<long long>(clock.elapsed()));
  }
  dialog.accept();
  if (!given) fs::remove_all(dir);
  return 0;
}
