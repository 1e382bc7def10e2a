/*
 * Creates a uniquely named folder below the system's temporary folder and deletes it with the
 * object. Write and ReadFile work in binary mode, so bytes pass unchanged.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tessaro::test {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/tessaro-test-XXXXXX";
  std::vector<char> buf(base.begin(), base.end());
  // mkdtemp() replaces the X's in place, so it needs a writable buffer that ends in a null.
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files and folders left by a test must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Runs before the increment, which would otherwise fail to enter a folder the owner cannot
    // read. Errors go to `ec`, as a destructor must not throw.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& data) const {
  std::string full = File(name);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return full;
}

// A missing file and an empty one both give an empty string, so callers cannot tell them apart by
// the result.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tessaro::test
