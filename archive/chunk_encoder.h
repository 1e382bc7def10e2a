#pragma once
// The deflate encoders behind zip: one chunk of a gzip member's data as raw deflate blocks.
//
// ISA-L's deflate (x86-64) and libdeflate's where the build has them, zlib's at its default level
// otherwise. Every chunk but a member's last ends byte-aligned with a sync flush and no final block,
// so chunks deflated apart, even on different threads and by different encoders, join into one
// deflate stream.

#include <cstddef>
#include <vector>

namespace tessaro {

// The encoders zip can use.
enum class Encoder { Zlib, Isal, Libdeflate };
bool EncoderAvailable(Encoder which);

// The encoder for data like `sample` (a chunk, of which the first kChoiceSample bytes are looked at):
// ISA-L, several times the fastest, unless libdeflate deflates the sample by kChoiceGain smaller, as
// it does for text of short repeated syllables and for machine code; zlib where the build has neither.
constexpr size_t kChoiceSample = 32 * 1024;
constexpr double kChoiceGain = 0.05;
// A sample ISA-L leaves at more than this part of its size is not tried with libdeflate.
constexpr double kHardlyShrunk = 0.9;
Encoder EncoderFor(const std::vector<unsigned char>& sample);

// Appends to `output` the deflate blocks of `input`, matching back into `dictionary` (the up to
// 32 KiB before `input`; empty for a member's first chunk; libdeflate cannot use one). The blocks end
// with the member's final block when `last`, else with an empty stored block (a sync flush). False
// when the encoder failed.
bool EncodeChunk(Encoder which, const std::vector<unsigned char>& input, const std::vector<unsigned char>& dictionary,
                 bool last, std::vector<unsigned char>* output);

// Appends to `output` a whole member's deflate blocks when `input` is all of it: by EncoderFor's choice,
// or by the fastest encoder where the input is no larger than the choice's sample (on so few bytes
// libdeflate gains little: the engine benchmark's 10,000 small files came out the same size).
bool EncodeWholeMember(const std::vector<unsigned char>& input, std::vector<unsigned char>* output);

}  // namespace tessaro
