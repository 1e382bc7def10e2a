#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <string>

namespace tessaro::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `data` to path()/name (creating parent folders) and returns the full path.
  std::string Write(const std::string& name, const std::string& data) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when missing.
std::string ReadFile(const std::string& path);

}  // namespace tessaro::test
