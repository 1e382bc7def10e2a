#pragma once
// The inflaters behind unzip: one gzip member at a time, from a buffer the caller fills to a buffer the
// caller empties. zlib's works everywhere; ISA-L's, where the build has it (x86-64), reads the same
// bytes faster. Inflate is fully determined by its input, so both give the same output and the same
// verdict on a damaged member.

#include <cstddef>
#include <memory>

#include "archive/compression.h"

namespace tessaro {

class MemberInflater {
 public:
  enum class Step {
    More,     // went as far as the buffers allow; call again with more input or room
    End,      // the member ended, its trailer checked; *next points just past it
    Damaged,  // not a gzip member, or damaged data, CRC-32 or length
  };
  virtual ~MemberInflater() = default;
  // Prepares for the next member. False when the inflater cannot be set up.
  virtual bool Start() = 0;
  // Inflates from `*next` (`*avail` bytes, both advanced past what was used) into `out` (`room` bytes);
  // `produced` receives the number of bytes written to `out`.
  virtual Step Run(const unsigned char** next, size_t* avail, unsigned char* out, size_t room, size_t* produced) = 0;
};

// The inflater `which`, or null when this build has none of that kind.
std::unique_ptr<MemberInflater> MakeInflater(Inflater which);

}  // namespace tessaro
