#pragma once
// An open file owned by one object: closed on every path. Calls keep errno for the failure messages.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

class File {
 public:
  enum class Mode {
    Read,       // existing regular file (or folder), read only; a pipe, socket or device fails (EINVAL)
    ReadKeepingAccessTime,  // as Read, and reading leaves the access time alone; only the file's owner
                            // (or root) may, others fail (EPERM)
    ReadWrite,  // existing file, read and write
    Create,     // create or truncate, write only
    CreateNew,  // create, failing when the name exists
  };

  File() = default;
  explicit File(int fd) : fd_(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(other.Release()), error_(other.error_) {}
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens `path`; false with errno set on failure. Created files get `permissions` (less the umask).
  bool Open(const std::string& path, Mode mode, mode_t permissions = 0644);
  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int Release();

  // Reads until `count` bytes or the end of the file; the number read, or -1 on error.
  ptrdiff_t Read(void* buffer, size_t count);
  // Reads exactly `count` bytes; false on error or a short read (errno 0 for a short read).
  bool ReadExact(void* buffer, size_t count);
  // Writes all `count` bytes; false on error or when the disk is full.
  bool Write(const void* buffer, size_t count);
  bool Seek(uint64_t offset);
  std::optional<uint64_t> Tell() const;
  std::optional<uint64_t> Size() const;
  bool Truncate(uint64_t size);
  // Flushes the data to the device.
  bool Sync();
  // Closes; false when the close reported an error (a delayed write failure).
  bool Close();

  // errno of the last failed call on this file, 0 when none failed.
  int error() const { return error_; }

 private:
  bool Failed();
  bool FailAndClose();
  int fd_ = -1;
  int error_ = 0;
};

// What a file of this type is, for texts: "file", "folder", "symbolic link", "named pipe", "socket",
// "character device", "block device".
std::string_view FileKindName(mode_t mode);

// Reads a whole small file; nothing when it cannot be read, or (errno EFBIG) when it holds more than
// `maxSize` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t maxSize = UINT64_MAX);

}  // namespace tessaro
