#include "operations/wipe.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "archive/job_progress.h"
#include "crypto/des.h"
#include "crypto/des_bulk.h"
#include "operations/pass_digest.h"
#include "operations/wipe_run.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_system_type.h"
#include "platform/file_time.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

constexpr const char* kOp = "WipeFile()";
constexpr size_t kBufferSize = 32768;
// The mapped method maps this much at a time, so a large file does not fill the address space.
constexpr uint64_t kMapWindow = 64ull << 20;
constexpr int kPassControl = 2202;
constexpr size_t kMaxWipeThreads = 4;
// Parts of a window start on page boundaries, which are also whole DES blocks.
constexpr size_t kPartAlignment = 4096;

// The DES key schedule of the path's first 8 bytes, wiped when done.
class WipeKey {
 public:
  explicit WipeKey(const std::string& path) {
    uint8_t key[8] = {};
    std::memcpy(key, path.data(), std::min<size_t>(path.size(), sizeof key));
    DesSetKey(key, schedule_);
    SecureWipe(key, sizeof key);
  }
  DesCascade cascade() const { return DesEncryptCascade(schedule_); }

 private:
  DesKeySchedule schedule_;
};

// One encryption pass over `n` bytes in place; a last block shorter than 8 bytes is encrypted in a
// completed work block and only its first bytes are kept.
void EncryptInPlace(const DesCascade& cascade, uint8_t* data, size_t n) {
  const size_t blocks = n / 8;
  if (blocks) DesEcbBlocks(cascade, data, data, blocks);
  const size_t tail = n % 8;
  if (tail) {
    uint8_t work[8] = {};
    std::memcpy(work, data + blocks * 8, tail);
    DesEcbBlocks(cascade, work, work, 1);
    std::memcpy(data + blocks * 8, work, tail);
  }
}

// The owner sees the pass number only while the wipe wizard runs the job.
void ShowPass(UiSink* owner, int pass, bool zeroPass) {
  if (!owner || ActiveWizard != kWipeWizard) return;
  owner->SetControlText(kPassControl,
                        zeroPass ? std::string(" Wipe Pass: Zeros") : FormatText(" Wipe Pass: %d ", {Arg(pass)}));
}

void Notify(const WipePassObserver* observer, int pass, bool zeroPass) {
  if (observer && *observer) (*observer)(pass, zeroPass);
}

// The mapped method writes through a shared mapping; it is kept to file systems on a local device.
// Network and in-memory file systems, and FUSE (which may be either), use the buffered method.
bool MappableFileSystem(int fd, uint64_t* blockSize) {
  FileSystemType type;
  if (!FileSystemTypeOf(fd, &type) || type.blockSize == 0) return false;
  switch (type.kind) {
    case FileSystemKind::LocalDevice:
    case FileSystemKind::CopyOnWrite:
    case FileSystemKind::LogStructured: *blockSize = type.blockSize; return true;
    default: return false;
  }
}

// A shared mapping of one window of the file, unmapped on every path.
class MappedWindow {
 public:
  MappedWindow(int fd, uint64_t offset, size_t length) : length_(length) {
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(offset));
    data_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
  }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;
  ~MappedWindow() {
    if (data_) munmap(data_, length_);
  }
  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
  size_t length_;
};

enum class Outcome { Done, Aborted, Failed, TryBuffered };

struct Passes {
  int encryption;      // number of encryption passes
  bool zeros;          // a zero pass follows them
  PassDigest* digest;  // when verifying: records what the last pass writes

  // The digest for pass `pass` (from 1; the zero pass is encryption + 1), restarted: only the last
  // pass is recorded, and a pass made again after a fallback is recorded anew.
  PassDigest* DigestFor(int pass) const {
    if (!digest || pass != encryption + (zeros ? 1 : 0)) return nullptr;
    digest->Restart();
    return digest;
  }
};

// Transforms a mapped window on several threads: ECB blocks are independent, and the page faults that
// the first write to each page costs are taken in parallel too.
void TransformWindow(uint8_t* data, size_t length, const DesCascade* cascade) {
  auto transform = [cascade](uint8_t* part, size_t n) {
    // Faulting the part in writable at once costs less than a fault per page (kernels before 5.14
    // refuse the advice; the writes then fault the pages in one by one).
    madvise(part, n, MADV_POPULATE_WRITE);
    if (cascade) {
      EncryptInPlace(*cascade, part, n);
    } else {
      std::memset(part, 0, n);
    }
  };
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxWipeThreads);
  const size_t part = (length / workers + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
  if (workers == 1 || length < 2 * kPartAlignment) {
    transform(data, length);
    return;
  }
  std::vector<std::jthread> threads;
  for (size_t start = part; start < length; start += part) {
    threads.emplace_back(transform, data + start, std::min(part, length - start));
  }
  transform(data, std::min(part, length));
}

// One pass over the whole file through mapped windows. Each window's pages start on their way to the
// device as soon as it is done, while the next one is transformed; the pass ends when all of them
// are on the device. False when a mapping or the write to the device failed.
bool MappedPass(int fd, uint64_t mappedSize, const DesCascade* cascade, PassDigest* digest) {
  for (uint64_t offset = 0; offset < mappedSize; offset += kMapWindow) {
    const size_t length = static_cast<size_t>(std::min(kMapWindow, mappedSize - offset));
    {
      MappedWindow window(fd, offset, length);
      if (!window.data()) return false;
      TransformWindow(window.data(), length, cascade);
      if (digest) digest->Add(window.data(), length);
    }
    // Unmapped first, so that writing the pages back needs no change to any mapping.
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
  }
  return fdatasync(fd) == 0;
}

Outcome MappedWipe(UiSink* owner, File& file, const std::string& path, uint64_t size, const Passes& passes,
                   const WipePassObserver* observer) {
  uint64_t blockSize = 0;
  if (size == 0 || !MappableFileSystem(file.fd(), &blockSize)) return Outcome::TryBuffered;
  // Whole blocks: the slack after the old end of the file is overwritten too.
  const uint64_t mappedSize = (size + blockSize - 1) / blockSize * blockSize;
  if (mappedSize != size && !file.Truncate(mappedSize)) return Outcome::TryBuffered;
  const WipeKey key(path);
  const DesCascade cascade = key.cascade();
  for (int pass = 1; pass <= passes.encryption; ++pass) {
    if (StopIfAborted()) return Outcome::Aborted;
    ShowPass(owner, pass, false);
    if (!MappedPass(file.fd(), mappedSize, &cascade, passes.DigestFor(pass))) return Outcome::TryBuffered;
    Notify(observer, pass, false);
  }
  if (passes.zeros) {
    ShowPass(owner, passes.encryption + 1, true);
    if (!MappedPass(file.fd(), mappedSize, nullptr, passes.DigestFor(passes.encryption + 1)))
      return Outcome::TryBuffered;
    Notify(observer, passes.encryption + 1, true);
  }
  return Outcome::Done;
}

// One pass through the buffer: read a chunk, transform it, write it back where it was.
bool BufferedPass(UiSink* owner, int fd, std::vector<uint8_t>& buffer, const DesCascade* cascade, PassDigest* digest) {
  uint64_t offset = 0;
  for (;;) {
    const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // the end of the file, or a read that fails, ends the pass
    const size_t count = static_cast<size_t>(n);
    if (cascade) {
      EncryptInPlace(*cascade, buffer.data(), count);
    } else {
      std::memset(buffer.data(), 0, count);
    }
    if (digest) digest->Add(buffer.data(), count);
    size_t done = 0;
    while (done < count) {
      const ssize_t w = pwrite(fd, buffer.data() + done, count - done, static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        const long err = errno;
        ReportFailure(owner, kMsgWrite, kOp, {Arg(static_cast<unsigned long>(count)), Arg(err)});
        return false;
      }
      done += static_cast<size_t>(w);
    }
    offset += count;
  }
}

Outcome BufferedWipe(UiSink* owner, const std::string& path, const Passes& passes, File* file,
                     const WipePassObserver* observer) {
  std::vector<uint8_t> buffer(kBufferSize, 0);
  const WipeKey key(path);
  const DesCascade cascade = key.cascade();
  for (int pass = 1; pass <= passes.encryption; ++pass) {
    if (StopIfAborted()) return Outcome::Aborted;
    ShowPass(owner, pass, false);
    if (!BufferedPass(owner, file->fd(), buffer, &cascade, passes.DigestFor(pass))) return Outcome::Failed;
    Notify(observer, pass, false);
  }
  file->Sync();
  if (passes.zeros) {
    ShowPass(owner, passes.encryption + 1, true);
    if (!BufferedPass(owner, file->fd(), buffer, nullptr, passes.DigestFor(passes.encryption + 1)))
      return Outcome::Failed;
    Notify(observer, passes.encryption + 1, true);
  }
  SecureWipe(buffer.data(), buffer.size());
  return Outcome::Done;
}

// Opens the file named `path` itself: never the target of a symbolic link standing there, and without
// waiting on a pipe. Others who lock the file are kept out (the nearest Linux has to opening without
// sharing): a file another program holds locked is not wiped.
bool OpenExclusive(const std::string& path, int access, File* file) {
  const int fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  *file = File(fd);
  if (flock(file->fd(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    file->Close();
    errno = err;
    return false;
  }
  return true;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Removes the folder that held the file, then each parent, until one cannot be removed.
void RemoveEmptiedFolders(const std::string& path) {
  std::string folder = path;
  for (;;) {
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    folder.resize(slash);
    if (rmdir(folder.c_str()) != 0) return;
  }
}

int Finish(uint64_t size, bool countBytes) {
  if (countBytes && ActiveWizard == kWipeWizard) ProcessedByteCount += size;
  return 1;
}

// Removes a symbolic link that was named for wiping; what it points to is never touched.
int RemoveLink(UiSink* owner, const std::string& path, const std::string& name, bool keepFolders) {
  if (unlink(path.c_str()) != 0) {
    const long err = errno;
    ReportFailure(owner, kMsgDeleteFile, kOp, {Arg(path), Arg(err)});
    return Finish(0, true);
  }
  if (owner) owner->AppendProgressLine(FormatMessage(kMsgLinkRemoved, {Arg(name)}));
  if (!keepFolders) RemoveEmptiedFolders(path);
  LastErrorCode = 0;
  return Finish(0, true);
}

// Reads the file back after its last pass; false after reporting what differs or could not be read.
bool VerifyLastPass(UiSink* owner, const File& file, const std::string& path, const PassDigest& digest) {
  const PassDigest::Comparison result = digest.Compare(file.fd());
  switch (result.outcome) {
    case PassDigest::ReadBack::Same: return true;
    case PassDigest::ReadBack::Differs:
      ReportFailure(owner, kMsgReadBackDiffers, kOp, {Arg(path), Arg(static_cast<unsigned long>(result.offset))});
      return false;
    case PassDigest::ReadBack::ReadFailed:
      ReportFailure(owner, kMsgRead, kOp,
                    {Arg(static_cast<unsigned long>(PassDigest::kReadSize)), Arg(static_cast<long>(result.error))});
      return false;
  }
  return false;
}

int WipeOne(UiSink* owner, const std::string& path, int passes, bool zeros, uint32_t attributeMask, bool keepFolders,
            const WipePassObserver* observer, WipeRun& run) {
  const std::string name(FindFileName(path));
  uint64_t size = 0;
  nlink_t names = 1;
  {
    File probe;
    if (!OpenExclusive(path, O_RDONLY, &probe)) {
      const long err = errno;
      // A link named directly goes, its target stays as it is.
      if (err == ELOOP && IsSymbolicLink(path)) return RemoveLink(owner, path, name, keepFolders);
      ReportFailure(owner, kMsgOpenRead, kOp, {Arg(path), Arg(err)});
      return Finish(0, true);
    }
    struct stat st {};
    if (::fstat(probe.fd(), &st) != 0) {
      const long err = errno;
      ReportFailure(owner, kMsgFileSize, kOp, {Arg(err)});
      return Finish(0, true);
    }
    if (!S_ISREG(st.st_mode)) {
      // A pipe or device has no content of its own to wipe; overwriting it would block or never end.
      if (owner)
        owner->AppendProblemLine(FormatMessage(kMsgNotRegularSkipped, {Arg(name), Arg(FileKindName(st.st_mode))}));
      LastErrorCode = kMsgNotRegularSkipped;
      return Finish(0, true);
    }
    size = static_cast<uint64_t>(st.st_size);
    names = st.st_nlink;
  }

  const uint32_t attributes = GetFileAttributesOf(path);
  if (attributes == kInvalidAttributes) {
    const long err = errno;
    ReportFailure(owner, kMsgGetAttributes, kOp, {Arg(path), Arg(err)});
    return Finish(size, true);
  }
  int skipText = 0;
  if ((attributeMask & kWipeSkipReadOnly) && (attributes & kAttrReadOnly)) {
    skipText = kMsgReadOnlySkipped;
  } else if ((attributeMask & kWipeSkipSystem) && (attributes & kAttrSystem)) {
    skipText = kMsgSystemSkipped;
  } else if ((attributeMask & kWipeSkipHidden) && (attributes & kAttrHidden)) {
    skipText = kMsgHiddenSkipped;
  }
  if (skipText) {
    if (owner) owner->AppendProgressLine(FormatMessage(skipText, {Arg(name)}));
    LastErrorCode = 0;
    return Finish(size, true);
  }
  if ((attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)) && !SetFileAttributesOf(path, kAttrNormal)) {
    const long err = errno;
    ReportFailure(owner, kMsgSetAttributes, kOp, {Arg(path), Arg(err)});
    return Finish(size, true);
  }

  PassDigest digest;
  const int total = std::max(passes, 1);
  const Passes plan{zeros ? total - 1 : total, zeros, run.verify() ? &digest : nullptr};

  File file;
  if (!OpenExclusive(path, O_RDWR, &file)) {
    const long err = errno;
    ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(path), Arg(err)});
    return Finish(size, true);
  }
  const bool reached = run.CheckReach(owner, file.fd(), name);
  Outcome outcome = MappedWipe(owner, file, path, size, plan, observer);
  if (outcome == Outcome::TryBuffered) outcome = BufferedWipe(owner, path, plan, &file, observer);
  if (outcome == Outcome::Aborted) return 1;
  if (outcome == Outcome::Failed) return Finish(size, true);

  file.Sync();
  // Before truncation: a file whose last pass did not arrive stays for the user to see.
  if (plan.digest && !VerifyLastPass(owner, file, path, digest)) return Finish(size, true);
  if (!file.Truncate(0)) {
    const long err = errno;
    ReportFailure(owner, kMsgSeek, kOp, {Arg(0ul), Arg(err)});
    return Finish(size, true);
  }
  if (!WriteFileTimes(file.fd(), 0, 0)) {
    // Not fatal: logged and listed, no box.
    const std::string line = FailureText(kMsgSetFileTime, kOp, {Arg(static_cast<long>(errno))});
    LogFailureLine(line);
    if (owner) owner->AppendProgressLine(line);
  }
  file.Close();

  if (unlink(path.c_str()) != 0) {
    const long err = errno;
    ReportFailure(owner, kMsgDeleteFile, kOp, {Arg(path), Arg(err)});
    return Finish(size, true);
  }
  run.CountWiped(reached);
  if (!keepFolders) RemoveEmptiedFolders(path);
  // The data is gone under every name of the file, not only this one: the user should know.
  if (names > 1 && owner) {
    owner->AppendProgressLine(
        FormatMessage(kMsgOtherNamesWiped, {Arg(name), Arg(static_cast<unsigned long>(names - 1))}));
  }
  LastErrorCode = 0;
  return Finish(size, true);
}

}  // namespace

int WipeFile(UiSink* owner, const std::string& path, int passes, bool zeros, uint32_t attributeMask, bool keepFolders,
             const WipePassObserver* observer, WipeRun* run) {
  WipeRun single;
  WipeRun& shared = run ? *run : single;
  const int result = WipeOne(owner, path, passes, zeros, attributeMask, keepFolders, observer, shared);
  if (LastErrorCode != 0 && LastErrorCode != kAbortedByUser) shared.CountFailed();
  return result;
}

}  // namespace tessaro
