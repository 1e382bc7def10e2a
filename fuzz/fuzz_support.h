#pragma once
// What the fuzz targets share: a failed check that stops the run with its reason, a scratch folder
// that lives for the whole run, and small file helpers for the checks after each input. The targets
// also build as plain programs for the replay test (tests/fuzz), so nothing here needs libFuzzer.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace tessaro::fuzz {

// A broken promise of the code under test: print what was expected and stop, so that both the fuzzer
// and the replay test report the input.
#define FUZZ_CHECK(condition)                                                       \
  do {                                                                              \
    if (!(condition)) ::tessaro::fuzz::CheckFailed(#condition, __FILE__, __LINE__); \
  } while (0)

[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

// A folder "<TMPDIR or /tmp>/tessaro-<name>-XXXXXX" made on first use and removed at exit (not after a
// crash). Never freed, so the clean-up at exit can still use it.
inline const std::string& ScratchFolder(const char* name) {
  static const std::string* folder = [name] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessaro-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) CheckFailed("mkdtemp of the scratch folder", __FILE__, __LINE__);
    auto* path = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return path;
  }();
  return *folder;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names below `folder`, relative to it, folders included.
inline std::set<std::string> FolderContents(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    names.insert(std::filesystem::relative(e.path(), folder).string());
  return names;
}

inline void RemoveAllIn(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace tessaro::fuzz
