#pragma once
// What the wipes of one job share: whether each file is read back after its last pass, the check of
// whether overwriting reaches a file's earlier data, the file systems already named, and the counts
// of the closing summary.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "operations/overwrite_reach.h"

namespace tessaro {

class UiSink;
struct LogWorkFile;

struct WipeRunOptions {
  bool verify = false;         // read each file back after its last pass
  LogWorkFile* log = nullptr;  // the job's log: the run's lines go there at level 1 or more
  uint32_t loggingLevel = 0;
  OverwriteReachCheck reachCheck;  // null: FindOverwriteReach; tests stand in file systems
};

class WipeRun {
 public:
  WipeRun() = default;
  explicit WipeRun(WipeRunOptions options) : options_(std::move(options)) {}

  bool verify() const { return options_.verify; }

  // Checks the file open as `fd` before it is overwritten and tells the owner what it must know: a
  // file system that keeps earlier copies the first time the run meets it (a warning line naming its
  // type), a file whose blocks are shared each time (a line of its own, `name` being the file's).
  // Returns whether the overwrite reaches the file's earlier data.
  bool CheckReach(UiSink* owner, int fd, std::string_view name);

  // A file overwritten and deleted; `reached`: CheckReach's answer for it.
  void CountWiped(bool reached);
  void CountFailed() { ++failed_; }

  // "%lu file(s) wiped, earlier copies of %lu of them may remain, %lu failed" (2611).
  std::string SummaryLine() const;
  // A line to the owner's progress list (a warning line when `warning`) and to the log at level 1 or more.
  void AddLine(UiSink* owner, std::string_view line, bool warning = false) const;

 private:
  WipeRunOptions options_;
  std::set<dev_t> namedFileSystems_;
  unsigned long wiped_ = 0;
  unsigned long mayRemain_ = 0;
  unsigned long failed_ = 0;
};

}  // namespace tessaro
