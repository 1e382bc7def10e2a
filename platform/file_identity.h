#pragma once
// Which file a path names, by identity (device and file number) rather than by name, so that no
// spelling of a path, link or second hard link hides it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tessaro {

using FileIdentity = std::pair<uint64_t, uint64_t>;

// The identity of what `path` names: with `followLink` of the file a final link points to, else of
// the link itself. Nothing when there is nothing at the path.
std::optional<FileIdentity> IdentityOf(const std::string& path, bool followLink);

}  // namespace tessaro
