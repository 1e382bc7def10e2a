/*
 * Finds the type name to show for a path by asking the installed provider, or from the extension
 * when none is set. The provider is one shared object, and both setting and reading it take the
 * same mutex.
 */
#include "selection/file_type_name.h"

#include <mutex>

#include "platform/paths.h"

namespace tessaro {
namespace {

std::mutex& ProviderMutex() {
  static std::mutex m;
  return m;
}

FileTypeNameProvider& Provider() {
  static FileTypeNameProvider p;
  return p;
}

}  // namespace

// "TXT File" for "notes.txt", "File" for a name without an extension.
std::string BuiltInFileTypeName(const std::string& path) {
  std::string_view ext = FindExtension(path);
  if (ext.size() <= 1) return "File";
  std::string name(ext.substr(1));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name + " File";
}

void SetFileTypeNameProvider(FileTypeNameProvider provider) {
  std::lock_guard lock(ProviderMutex());
  Provider() = std::move(provider);
}

std::string FileTypeName(const std::string& path) {
  FileTypeNameProvider provider;
  {
    // Only the copy is made under the lock; the call comes after it, so a slow provider does not
    // block other callers.
    std::lock_guard lock(ProviderMutex());
    provider = Provider();
  }
  return provider ? provider(path) : BuiltInFileTypeName(path);
}

}  // namespace tessaro
