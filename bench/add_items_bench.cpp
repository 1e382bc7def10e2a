// add_items_bench: adds a folder tree of many files through the Add Items dialog into a wizard's list
// view, sorted, and compares it with a plain recursive listing of the same tree by find and sort, run
// in the same process. Also prints the memory per listed file, the longest time the event loop went
// without running a timer while adding, and the time to sort the rows by other columns.
// Usage: add_items_bench [files [folder]]   (default 200000 files in a temporary folder; with a folder,
// its tree is made there once and kept for the next run)

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "selection/file_list.h"
#include "selection/ui/add_items_dialog.h"
#include "selection/ui/file_icons.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/folder_contents_model.h"
#include "selection/ui/item_view_stack.h"

using namespace tessaro;
using namespace tessaro::ui;

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// 100 folders of 10 sub-folders each, the files spread over the sub-folders, names with a few
// extensions so that the type names vary.
void MakeTree(const std::string& root, int files) {
  const char* const extensions[] = {".txt", ".pdf", ".jpg", ".ods", ".c", ""};
  for (int i = 0; i < files; ++i) {
    const std::string folder = root + "/d" + std::to_string(i % 100) + "/s" + std::to_string((i / 100) % 10);
    if (i < 1000) std::filesystem::create_directories(folder);
    const std::string path = folder + "/file" + std::to_string(i) + extensions[i % 6];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (::write(fd, path.data(), static_cast<size_t>(i % 4096)) < 0) std::perror("write");
      ::close(fd);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : 200000;
  char pattern[] = "/tmp/tessaro-bench-XXXXXX";
  const bool kept = argc > 2;
  if (!kept && !mkdtemp(pattern)) return 1;
  const std::string parent = kept ? std::string(argv[2]) : std::string(pattern);
  const std::string root = parent + "/tree";
  if (!std::filesystem::exists(root)) {
    std::printf("making %d files under %s ...\n", files, root.c_str());
    MakeTree(root, files);
  }
  std::fflush(stdout);
  InstallDesktopTypeNames();

  // The peer: a plain recursive listing with sizes and times, sorted. Run once to warm the caches.
  const std::string command = "find '" + root + "' -type f -printf '%s %T@ %p\\n' | sort > /dev/null";
  if (std::system(command.c_str()) != 0) return 1;
  QElapsedTimer wall;
  double cpu = CpuSeconds(RUSAGE_CHILDREN);
  wall.start();
  if (std::system(command.c_str()) != 0) return 1;
  const double peerWall = wall.elapsed() / 1000.0;
  const double peerCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;

  // Ours: the wizard's list view, Add Items at the parent folder, the tree's row added with Recursive
  // on and the filter off, into a sorted list.
  FileList list;
  FileListPanel panel(list, FileListSetup{});
  panel.resize(800, 600);
  panel.show();
  AllocateFilterMember(nullptr, CurrentFilter);
  AddItemsSettings settings;
  settings.addFolder = parent;
  settings.applyFilter = false;
  settings.recurse = true;
  settings.confirmCancel = false;
  AddItemsDialog dialog(nullptr, list, panel, settings);
  dialog.show();
  QApplication::processEvents();
  if (dialog.contentsModel()->rowCount() != 1) return 1;

  qint64 longestGap = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  const long before = ResidentBytes();
  cpu = CpuSeconds(RUSAGE_SELF);
  wall.restart();
  ticker.start();
  sinceTick.start();
  dialog.AddRows(AddRowsMode::All);
  panel.model()->Flush();
  longestGap = std::max(longestGap, sinceTick.elapsed());
  ticker.stop();
  const double oursWall = wall.elapsed() / 1000.0;
  const double oursCpu = CpuSeconds(RUSAGE_SELF) - cpu;
  const long after = ResidentBytes();
  const size_t listed = list.size();

  std::printf("listed %zu files (rows %d)\n", listed, panel.model()->rowCount());
  std::printf("find | sort         : %.3f s CPU, %.3f s wall\n", peerCpu, peerWall);
  std::printf("Add Items into view : %.3f s CPU, %.3f s wall\n", oursCpu, oursWall);
  std::printf("ratio (CPU)         : %.2f (target <= 3)\n", oursCpu / peerCpu);
  std::printf("ratio (wall)        : %.2f\n", oursWall / peerWall);
  std::printf("memory per file     : %.0f bytes (target < 1024)\n", double(after - before) / double(listed));
  std::printf("longest timer gap   : %lld ms (target <= 100)\n", static_cast<long long>(longestGap));
  for (const auto& [column, name] : {std::pair{kColumnSize, "size"}, std::pair{kColumnType, "type"},
                                     std::pair{kColumnModified, "date"}, std::pair{kColumnName, "name"}}) {
    wall.restart();
    panel.SortByColumn(column);
    std::printf("sort by %-4s        : %.3f s (target < 1 s)\n", name, wall.elapsed() / 1000.0);
  }
  dialog.done(0);
  if (!kept) std::filesystem::remove_all(parent);
  return 0;
}
