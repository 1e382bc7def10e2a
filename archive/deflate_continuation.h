#pragma once
// Turning a complete raw deflate stream into the first part of a longer one.
//
// An encoder that can only write whole streams (libdeflate) ends its last block with the final bit.
// Cleared, and followed by an empty stored block as a sync flush writes it, the blocks end byte-aligned
// and non-final, so the next chunk's blocks can follow them in one stream.

#include <cstddef>
#include <vector>

namespace tessaro {

// `stream` holds, from `start` to its end, exactly one complete raw deflate stream. Its blocks are
// walked with zlib's inflate, which also checks them; the last block's final bit is cleared and an
// empty stored block appended. False, and `stream` unchanged, when the bytes are not one whole stream.
bool ContinueDeflateStream(std::vector<unsigned char>* stream, size_t start);

}  // namespace tessaro
