#include "archive/deflate_continuation.h"

#include <zlib.h>

#include <cstring>

namespace tessaro {
namespace {

// A raw inflate stream that is ended on every path.
class RawInflate {
 public:
  RawInflate() {
    std::memset(&strm_, 0, sizeof strm_);
    ready_ = inflateInit2(&strm_, -15) == Z_OK;
  }
  RawInflate(const RawInflate&) = delete;
  RawInflate& operator=(const RawInflate&) = delete;
  ~RawInflate() {
    if (ready_) inflateEnd(&strm_);
  }
  bool ready() const { return ready_; }
  z_stream* get() { return &strm_; }

 private:
  bool ready_ = false;
  z_stream strm_;
};

// Where inflate stands in its input, in bits: what it took, less the bits of the last byte it has not
// used (inflate keeps fewer than 8 at a block boundary).
size_t BitsUsed(const z_stream& strm) { return strm.total_in * 8 - static_cast<size_t>(strm.data_type & 7); }

}  // namespace

bool ContinueDeflateStream(std::vector<unsigned char>* stream, size_t start) {
  if (start >= stream->size()) return false;
  RawInflate inflater;
  if (!inflater.ready()) return false;
  z_stream* strm = inflater.get();
  thread_local std::vector<unsigned char> discarded(64 * 1024);
  strm->next_in = stream->data() + start;
  strm->avail_in = static_cast<uInt>(stream->size() - start);
  // Z_BLOCK returns at every block boundary (flag 128): before the final block's header (the stream's
  // start when it has one block only) and after the final block (flag 64 with it).
  size_t finalHeaderBit = 0, endBit = 0;
  bool ended = false;
  int rc;
  do {
    strm->next_out = discarded.data();
    strm->avail_out = static_cast<uInt>(discarded.size());
    rc = inflate(strm, Z_BLOCK);
    if (rc != Z_OK && rc != Z_STREAM_END) return false;
    if (strm->data_type & 128) {
      if (strm->data_type & 64) {
        endBit = BitsUsed(*strm);
        ended = true;
      } else {
        finalHeaderBit = BitsUsed(*strm);
      }
    }
  } while (rc != Z_STREAM_END);
  // Nothing may follow the stream but the bits that fill its last byte.
  if (!ended || strm->avail_in != 0 || start + (endBit + 7) / 8 != stream->size()) return false;
  unsigned char& finalHeader = (*stream)[start + finalHeaderBit / 8];
  const unsigned char finalBit = static_cast<unsigned char>(1u << (finalHeaderBit % 8));
  if (!(finalHeader & finalBit)) return false;
  finalHeader &= static_cast<unsigned char>(~finalBit);

  // The empty stored block: a three-bit header of zeros in the bits after the stream's end, then the
  // bits up to the next byte, its length 0 and the length's complement.
  const size_t unused = (8 - endBit % 8) % 8;
  stream->back() &= static_cast<unsigned char>(0xFF >> unused);
  if (unused < 3) stream->push_back(0);
  const unsigned char emptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
  stream->insert(stream->end(), emptyStored, emptyStored + sizeof emptyStored);
  return true;
}

}  // namespace tessaro
