#pragma once
// Attribute bits as archives store them, mapped onto POSIX files.

#include <cstdint>
#include <string>

namespace tessaro {

inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrNormal = 0x80;
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Read-only: the owner may not write; hidden: the name starts with "."; directory; normal when no
// other bit is set. Archive and system have no meaning here and read as clear.
// kInvalidAttributes with errno set when the path cannot be examined.
uint32_t GetFileAttributesOf(const std::string& path);

// Applies the read-only bit: set clears every write bit, clear gives the owner write permission back.
// The other bits have no POSIX meaning and are accepted silently.
bool SetFileAttributesOf(const std::string& path, uint32_t attributes);

}  // namespace tessaro
