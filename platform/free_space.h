#pragma once
// The space left for the user on the file system that holds a folder.

#include <cstdint>
#include <string>

namespace tessaro {

// Bytes available to an unprivileged user on the file system of `folder`; 0 when `folder` is no
// existing directory or the file system cannot be asked.
uint64_t FreeSpaceOfFolder(const std::string& folder);

}  // namespace tessaro
