#include "archive/chunk_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#ifdef TESSARO_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif
#ifdef TESSARO_HAVE_LIBDEFLATE
#include <libdeflate.h>

#include "archive/deflate_continuation.h"
#endif

namespace tessaro {
namespace {

// A zlib deflate stream that is ended on every path.
class ZStream {
 public:
  ZStream() { std::memset(&strm_, 0, sizeof strm_); }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  ~ZStream() {
    if (ready_) deflateEnd(&strm_);
  }

  // Raw deflate at the default level, for one chunk of a gzip member written around it.
  bool InitRawDeflate() {
    ready_ = deflateInit2(&strm_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return ready_;
  }
  z_stream* get() { return &strm_; }

 private:
  bool ready_ = false;
  z_stream strm_;
};

bool EncodeWithZlib(const std::vector<unsigned char>& input, const std::vector<unsigned char>& dictionary, bool last,
                    std::vector<unsigned char>* output) {
  ZStream z;
  if (!z.InitRawDeflate()) return false;
  z_stream* strm = z.get();
  if (!dictionary.empty() &&
      deflateSetDictionary(strm, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
    return false;
  }
  const size_t start = output->size();
  output->resize(start + deflateBound(strm, static_cast<uLong>(input.size())) + 64);
  strm->next_in = const_cast<unsigned char*>(input.data());
  strm->avail_in = static_cast<uInt>(input.size());
  strm->next_out = output->data() + start;
  strm->avail_out = static_cast<uInt>(output->size() - start);
  const int rc = deflate(strm, last ? Z_FINISH : Z_SYNC_FLUSH);
  // Room left over means that nothing is pending inside zlib.
  const bool ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && strm->avail_in == 0 && strm->avail_out > 0;
  output->resize(output->size() - strm->avail_out);
  return ok;
}

#ifdef TESSARO_HAVE_ISAL
// The level ISA-L deflates at; the archive README gives its trade against zlib's default level.
constexpr uint32_t kIsalLevel = 3;
constexpr uint32_t kIsalLevelBufferSize = ISAL_DEF_LVL3_DEFAULT;

// Room for ISA-L's blocks of a chunk in one call: deflate of data it cannot shrink costs a few bytes
// per block, and the encoder is given more whenever it fills the room.
size_t FirstRoom(size_t input) { return input + input / 16 + 1024; }

// An ISA-L deflate stream with its level buffer and room for a chunk's blocks: about 0.7 MiB that
// each thread sets up once and keeps for all the chunks it deflates. Blocks are made in the kept room
// and then copied out at their size, which costs less than fresh room for each chunk.
struct IsalEncoder {
  isal_zstream stream;
  std::unique_ptr<uint8_t[]> levelBuffer = std::make_unique<uint8_t[]>(kIsalLevelBufferSize);
  std::vector<unsigned char> room;
};

bool EncodeWithIsal(const std::vector<unsigned char>& input, const std::vector<unsigned char>& dictionary, bool last,
                    std::vector<unsigned char>* output) {
  thread_local std::unique_ptr<IsalEncoder> encoder;
  if (!encoder) encoder = std::make_unique<IsalEncoder>();
  isal_zstream& s = encoder->stream;
  std::vector<unsigned char>& room = encoder->room;
  isal_deflate_init(&s);
  s.level = kIsalLevel;
  s.level_buf = encoder->levelBuffer.get();
  s.level_buf_size = kIsalLevelBufferSize;
  s.gzip_flag = IGZIP_DEFLATE;
  s.flush = last ? NO_FLUSH : SYNC_FLUSH;
  s.end_of_stream = last ? 1 : 0;
  if (!dictionary.empty() &&
      isal_deflate_set_dict(&s, const_cast<uint8_t*>(dictionary.data()), static_cast<uint32_t>(dictionary.size())) !=
          COMP_OK) {
    return false;
  }
  s.next_in = const_cast<uint8_t*>(input.data());
  s.avail_in = static_cast<uint32_t>(input.size());
  if (room.size() < FirstRoom(input.size())) room.resize(FirstRoom(input.size()));
  size_t done = 0;
  for (;;) {
    s.next_out = room.data() + done;
    s.avail_out = static_cast<uint32_t>(room.size() - done);
    if (isal_deflate(&s) != COMP_OK) return false;
    done = room.size() - s.avail_out;
    // Room left over means that the input is used up and the flush or the final block written.
    if (s.avail_out > 0) break;
    room.resize(room.size() + FirstRoom(input.size()) / 4);
  }
  output->insert(output->end(), room.begin(), room.begin() + static_cast<ptrdiff_t>(done));
  return s.avail_in == 0 && (!last || s.internal_state.state == ZSTATE_END);
}
#endif

#ifdef TESSARO_HAVE_LIBDEFLATE
// The level libdeflate deflates at; the archive README gives its trade against zlib's default level.
constexpr int kLibdeflateLevel = 4;

struct LibdeflateFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// libdeflate writes whole streams from whole buffers: no dictionary, and the final bit set, which a
// chunk other than the member's last then has cleared (ContinueDeflateStream).
bool EncodeWithLibdeflate(const std::vector<unsigned char>& input, bool last, std::vector<unsigned char>* output) {
  thread_local std::unique_ptr<libdeflate_compressor, LibdeflateFree> compressor(
      libdeflate_alloc_compressor(kLibdeflateLevel));
  if (!compressor) return false;
  const size_t start = output->size();
  output->resize(start + libdeflate_deflate_compress_bound(compressor.get(), input.size()));
  const size_t written = libdeflate_deflate_compress(compressor.get(), input.data(), input.size(),
                                                     output->data() + start, output->size() - start);
  output->resize(start + written);
  return written > 0 && (last || ContinueDeflateStream(output, start));
}
#endif

}  // namespace

bool EncoderAvailable(Encoder which) {
  switch (which) {
    case Encoder::Zlib: return true;
#ifdef TESSARO_HAVE_ISAL
    case Encoder::Isal: return true;
#endif
#ifdef TESSARO_HAVE_LIBDEFLATE
    case Encoder::Libdeflate: return true;
#endif
    default: return false;
  }
}

namespace {

// The encoder for a member too short to sample: the fastest this build has.
Encoder FastestEncoder() {
  for (Encoder e : {Encoder::Isal, Encoder::Libdeflate}) {
    if (EncoderAvailable(e)) return e;
  }
  return Encoder::Zlib;
}

}  // namespace

Encoder EncoderFor(const std::vector<unsigned char>& sample) {
  if (!EncoderAvailable(Encoder::Isal) || !EncoderAvailable(Encoder::Libdeflate)) return FastestEncoder();
  const std::vector<unsigned char> part(sample.begin(),
                                        sample.begin() + static_cast<ptrdiff_t>(std::min(sample.size(), kChoiceSample)));
  std::vector<unsigned char> isal, libdeflate;
  if (!EncodeChunk(Encoder::Isal, part, {}, true, &isal)) return Encoder::Libdeflate;
  // What ISA-L hardly shrinks (compressed or random bytes, stored in the end) is not worth libdeflate's
  // slower search, which on such bytes takes longest.
  if (static_cast<double>(isal.size()) > kHardlyShrunk * static_cast<double>(part.size())) return Encoder::Isal;
  if (!EncodeChunk(Encoder::Libdeflate, part, {}, true, &libdeflate)) return Encoder::Isal;
  return static_cast<double>(libdeflate.size()) < (1 - kChoiceGain) * static_cast<double>(isal.size())
             ? Encoder::Libdeflate
             : Encoder::Isal;
}

bool EncodeWholeMember(const std::vector<unsigned char>& input, std::vector<unsigned char>* output) {
  // A member no larger than the sample is too short for libdeflate's wider search to gain.
  const Encoder which = input.size() > kChoiceSample ? EncoderFor(input) : FastestEncoder();
  return EncodeChunk(which, input, {}, true, output);
}

bool EncodeChunk(Encoder which, const std::vector<unsigned char>& input, const std::vector<unsigned char>& dictionary,
                 bool last, std::vector<unsigned char>* output) {
  switch (which) {
    case Encoder::Zlib: return EncodeWithZlib(input, dictionary, last, output);
    case Encoder::Isal:
#ifdef TESSARO_HAVE_ISAL
      return EncodeWithIsal(input, dictionary, last, output);
#else
      return false;
#endif
    case Encoder::Libdeflate:
#ifdef TESSARO_HAVE_LIBDEFLATE
      return EncodeWithLibdeflate(input, last, output);
#else
      return false;
#endif
  }
  return false;
}

}  // namespace tessaro
