#include "archive/compression_inflater.h"

#include <zlib.h>

#include <cstring>

#ifdef TESSARO_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace tessaro {
namespace {

// zlib's inflate, accepting only a gzip wrapper and checking its trailer.
class ZlibInflater final : public MemberInflater {
 public:
  ZlibInflater() { std::memset(&strm_, 0, sizeof strm_); }
  ~ZlibInflater() override {
    if (ready_) inflateEnd(&strm_);
  }
  bool Start() override {
    if (ready_) return inflateReset(&strm_) == Z_OK;
    ready_ = inflateInit2(&strm_, 15 + 16) == Z_OK;
    return ready_;
  }
  Step Run(const unsigned char** next, size_t* avail, unsigned char* out, size_t room, size_t* produced) override {
    // zlib counts in 32 bits; the callers' buffers are far smaller.
    strm_.next_in = const_cast<unsigned char*>(*next);
    strm_.avail_in = static_cast<uInt>(*avail);
    strm_.next_out = out;
    strm_.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&strm_, Z_NO_FLUSH);
    *produced = room - strm_.avail_out;
    *avail = strm_.avail_in;
    *next = strm_.next_in;
    if (rc == Z_STREAM_END) return Step::End;
    return rc == Z_OK || rc == Z_BUF_ERROR ? Step::More : Step::Damaged;
  }

 private:
  bool ready_ = false;
  z_stream strm_;
};

#ifdef TESSARO_HAVE_ISAL
// ISA-L's inflate with the gzip wrapper parsed and the CRC-32 and length of the trailer checked.
class IsalInflater final : public MemberInflater {
 public:
  IsalInflater() : state_(std::make_unique<inflate_state>()) {}
  bool Start() override {
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_GZIP;
    return true;
  }
  Step Run(const unsigned char** next, size_t* avail, unsigned char* out, size_t room, size_t* produced) override {
    inflate_state* s = state_.get();
    s->next_in = const_cast<unsigned char*>(*next);
    s->avail_in = static_cast<uint32_t>(*avail);
    s->next_out = out;
    s->avail_out = static_cast<uint32_t>(room);
    const int rc = isal_inflate(s);
    *produced = room - s->avail_out;
    *avail = s->avail_in;
    *next = s->next_in;
    // A gzip header cut by the end of the input waits for the rest.
    if (rc == ISAL_END_INPUT) return Step::More;
    if (rc != ISAL_DECOMP_OK) return Step::Damaged;
    return s->block_state == ISAL_BLOCK_FINISH ? Step::End : Step::More;
  }

 private:
  // The state holds the inflate window and tables (tens of KiB): kept off the stack.
  std::unique_ptr<inflate_state> state_;
};
#endif

}  // namespace

std::unique_ptr<MemberInflater> MakeInflater(Inflater which) {
  switch (which) {
    case Inflater::Zlib: return std::make_unique<ZlibInflater>();
    case Inflater::Isal:
#ifdef TESSARO_HAVE_ISAL
      return std::make_unique<IsalInflater>();
#else
      return nullptr;
#endif
  }
  return nullptr;
}

}  // namespace tessaro
