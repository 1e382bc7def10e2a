#pragma once
// The deflate encoder behind zip: one chunk of a gzip member's data as raw deflate blocks.
//
// ISA-L's deflate where the build has it (x86-64), zlib's at its default level elsewhere. Either
// way a chunk primed with the bytes before it and ended with a sync flush is byte-aligned and
// non-final, so chunks deflated apart, even on different threads, join into one deflate stream.

#include <vector>

namespace tessaro {

// The encoders zip can use. zip takes the fastest one this build has.
enum class Encoder { Zlib, Isal };
bool EncoderAvailable(Encoder which);
Encoder FastestEncoder();

// Appends to `output` the deflate blocks of `input`, matching back into `dictionary` (the up to
// 32 KiB before `input`; empty for a member's first chunk). The blocks end with the member's final
// block when `last`, else with an empty stored block (a sync flush). False when the encoder failed.
bool EncodeChunk(Encoder which, const std::vector<unsigned char>& input, const std::vector<unsigned char>& dictionary,
                 bool last, std::vector<unsigned char>* output);

}  // namespace tessaro
