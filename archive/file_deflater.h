#pragma once
// Deflate of files into gzip members, one after another, on worker threads kept from file to file.
//
// A file is read in chunks on the calling thread; each chunk is compressed on a worker, primed with
// the 32 KiB before it, and the chunks are handed on in order. Many files in a row would leave the
// workers idle at every file boundary, while the calling thread waits for a file's last chunk and then
// finishes its entry; StartAhead lets the next file's first chunks go to the workers meanwhile. The
// bytes of a member do not depend on the number of workers or on what was started ahead.
//
// The member's header is written exactly: 1F 8B 08 00 00000000 00 0B (no flags, time 0, operating
// system 0x0B).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "archive/byte_transfer.h"
#include "platform/byte_output.h"
#include "platform/file.h"
#include "platform/worker_threads.h"

namespace tessaro {

class UiSink;
class MemberDeflate;

class FileDeflater {
 public:
  // Workers by the machine's cores (1 to 4).
  FileDeflater();
  FileDeflater(const FileDeflater&) = delete;
  FileDeflater& operator=(const FileDeflater&) = delete;
  ~FileDeflater();

  // Opens `path` ahead of its turn and hands its first chunks to the workers. Shows nothing and keeps
  // nothing when the file cannot be opened or read, or the job is aborted: its turn then opens it again
  // and meets the failure there. What was started for another path before is dropped.
  void StartAhead(const std::string& path);

  // The file StartAhead opened for `path`, read as far as it handed on, or null when nothing was
  // started for `path`. It stays the deflater's, valid until the next StartAhead after its Deflate.
  File* Started(const std::string& path);

  // Compresses what is left of `input` as one gzip member, handed to `out` piece by piece in order; the
  // chunks StartAhead handed on come first when `input` is the file Started gave. `whenRead` (may be
  // empty) is called once the whole input is read, while its last chunks are still being compressed:
  // the time to StartAhead the next file. `counts` receives the CRC-32 and the size of the whole input.
  // Non-zero on success; a failed read or deflate is shown with LastErrorCode set, an abort leaves 2581
  // and no message, and a refusal of `out` is `out`'s own to report.
  int Deflate(UiSink* owner, File& input, const ByteOutput& out, StageCounts* counts,
              const std::function<void()>& whenRead = {});

 private:
  WorkerThreads workers_;
  std::unique_ptr<MemberDeflate> ahead_;    // started for aheadPath_, not yet taken
  std::string aheadPath_;
  std::unique_ptr<MemberDeflate> current_;  // the member Started gave, until its Deflate ends
};

}  // namespace tessaro
