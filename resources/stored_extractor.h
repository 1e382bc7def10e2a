#pragma once
// The extractor program that self-extracting archives start with, held in the program's data as one
// gzip member.

#include <cstdint>
#include <span>

namespace tessaro {

// The gzip member; empty when this build has no extractor (it was built without the cross compiler).
std::span<const uint8_t> StoredExtractor();

inline bool HasStoredExtractor() { return !StoredExtractor().empty(); }

}  // namespace tessaro
