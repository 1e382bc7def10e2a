#pragma once
// The type name a file manager shows for a file ("Plain text document"). The desktop knows these names;
// the GUI installs a provider that asks it. Without one, the name is built from the extension
// ("TXT File"), or is "File" for a name without one.

#include <functional>
#include <string>

namespace tessaro {

using FileTypeNameProvider = std::function<std::string(const std::string& path)>;

// Installed once at start-up, before any list is filled; an empty provider restores the built-in one.
void SetFileTypeNameProvider(FileTypeNameProvider provider);

std::string FileTypeName(const std::string& path);

// The name built from the extension alone, for providers that know no better one.
std::string BuiltInFileTypeName(const std::string& path);

}  // namespace tessaro
