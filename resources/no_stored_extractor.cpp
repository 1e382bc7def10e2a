// A build without the extractor program: self-extracting output is not available.
#include "resources/stored_extractor.h"

namespace tessaro {

std::span<const uint8_t> StoredExtractor() { return {}; }

}  // namespace tessaro
