#pragma once
// Unique temporary files (mode 0600: they may hold plaintext) and the one that deletes itself.

#include <optional>
#include <string>

namespace tessaro {

// $TMPDIR when set and non-empty, else /tmp; nothing (errno set) when that folder does not exist.
std::optional<std::string> SystemTempFolder();

// Creates a new empty file "<folder>/<first three characters of prefix>XXXXXX" with mode 0600 and
// returns its full name; nothing with errno set on failure.
std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& prefix);

// Overwrites the whole open file with zeros and waits until they reached the device, so that data it
// held does not stay in the free blocks once it is deleted. Best effort: nothing is reported.
void OverwriteWithZeros(int fd);

// Owns a temporary file's name: deletes the file when destroyed unless Keep() was called. A file marked
// as holding plaintext is overwritten with zeros before it is deleted, so its data does not stay in the
// free blocks of the temporary folder.
class TempFilePath {
 public:
  TempFilePath() = default;
  explicit TempFilePath(std::string path) : path_(std::move(path)) {}
  TempFilePath(const TempFilePath&) = delete;
  TempFilePath& operator=(const TempFilePath&) = delete;
  TempFilePath(TempFilePath&& other) noexcept : path_(std::move(other.path_)), plaintext_(other.plaintext_) {
    other.path_.clear();
  }
  TempFilePath& operator=(TempFilePath&& other) noexcept;
  ~TempFilePath() { Remove(); }

  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  // The file will hold plaintext (a compressed or decrypted stage): Remove overwrites it first.
  void MarkPlaintext() { plaintext_ = true; }
  // Deletes the file now (overwritten first when marked); true when it is gone.
  bool Remove();
  // Stops owning the file (it was renamed into place or handed on).
  std::string Keep();

 private:
  std::string path_;
  bool plaintext_ = false;
};

}  // namespace tessaro
