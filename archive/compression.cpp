#include "archive/compression.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr unsigned kTransfer = kCompressionTransferSize;
constexpr uint8_t kGzipOperatingSystem = 0x0B;
constexpr mode_t kPrivateFileMode = 0600;

// A zlib stream that is ended on every path.
class ZStream {
 public:
  enum class Kind { Deflate, Inflate };
  explicit ZStream(Kind kind) : kind_(kind) { std::memset(&strm_, 0, sizeof strm_); }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  ~ZStream() {
    if (!ready_) return;
    if (kind_ == Kind::Deflate) {
      deflateEnd(&strm_);
    } else {
      inflateEnd(&strm_);
    }
  }

  // Deflate at the default level with a gzip wrapper whose header is fixed by `header`.
  bool InitDeflate(gz_header* header) {
    ready_ = deflateInit2(&strm_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return ready_ && deflateSetHeader(&strm_, header) == Z_OK;
  }
  // Inflate that accepts only a gzip wrapper and checks its trailer.
  bool InitInflate() {
    ready_ = inflateInit2(&strm_, 15 + 16) == Z_OK;
    return ready_;
  }
  z_stream* get() { return &strm_; }

 private:
  Kind kind_;
  bool ready_ = false;
  z_stream strm_;
};

bool AbortSeen() {
  if (!AbortRequested) return false;
  LastErrorCode = kAbortedByUser;
  return true;
}

// Runs deflate over what is in `strm` and writes every output byte; false when the output refuses some.
bool DeflateInto(z_stream* strm, int flush, File& out, unsigned char* outBuf) {
  do {
    strm->next_out = outBuf;
    strm->avail_out = kTransfer;
    const int rc = deflate(strm, flush);
    if (rc == Z_STREAM_ERROR) return false;
    const size_t produced = kTransfer - strm->avail_out;
    if (produced && !out.Write(outBuf, produced)) return false;
  } while (strm->avail_out == 0);
  return true;
}

constexpr unsigned char kGzipMagic[2] = {0x1F, 0x8B};

// Copies a non-gzip input unchanged, starting with the bytes already read.
int CopyPlain(UiSink* owner, File& in, File& out, std::vector<unsigned char>& buf, size_t have,
              uint64_t* bytesWritten) {
  uint64_t total = 0;
  for (;;) {
    if (have > 0) {
      if (!out.Write(buf.data(), have)) return ShowFailure(owner, 2018, "unzip()", {Arg(static_cast<unsigned long>(have))});
      total += have;
    }
    if (AbortSeen()) return 0;
    const ptrdiff_t n = in.Read(buf.data(), kTransfer);
    if (n < 0) return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
    if (n == 0) break;
    have = static_cast<size_t>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return 1;
}

}  // namespace

int zip(UiSink* owner, const std::string& input, const std::string& output, StageCounts* counts) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, 2017, "zip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode)) return ShowFailure(owner, 2554, "zip()", {Arg(output)});

  gz_header header{};
  header.os = kGzipOperatingSystem;
  ZStream z(ZStream::Kind::Deflate);
  if (!z.InitDeflate(&header)) return ShowFailure(owner, 2554, "zip()", {Arg(output)});

  std::vector<unsigned char> inBuf(kTransfer), outBuf(kTransfer);
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t total = 0;
  for (;;) {
    if (AbortSeen()) return 0;
    const ptrdiff_t n = in.Read(inBuf.data(), kTransfer);
    if (n < 0) return ShowFailure(owner, 2020, "zip()", {Arg(kTransfer)});
    if (n == 0) break;
    crc = crc32(crc, inBuf.data(), static_cast<uInt>(n));
    z.get()->next_in = inBuf.data();
    z.get()->avail_in = static_cast<uInt>(n);
    if (!DeflateInto(z.get(), Z_NO_FLUSH, out, outBuf.data())) {
      return ShowFailure(owner, 2557, "zip()", {Arg(static_cast<unsigned long>(n))});
    }
    total += static_cast<uint64_t>(n);
  }
  // The last deflate block and the trailer; a failure here is the close of the gzip file.
  if (!DeflateInto(z.get(), Z_FINISH, out, outBuf.data()) || !out.Close()) {
    return ShowFailure(owner, 2556, "zip()");
  }
  if (counts) {
    counts->crc32 = static_cast<uint32_t>(crc);
    counts->bytes = total;
  }
  return 1;
}

int unzip(UiSink* owner, const std::string& input, const std::string& output, uint64_t* bytesWritten) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, 2554, "unzip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode)) return ShowFailure(owner, 2017, "unzip()", {Arg(output)});

  std::vector<unsigned char> inBuf(kTransfer), outBuf(kTransfer);
  if (AbortSeen()) return 0;
  ptrdiff_t n = in.Read(inBuf.data(), kTransfer);
  if (n < 0) return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
  size_t have = static_cast<size_t>(n);
  if (have < 2 || std::memcmp(inBuf.data(), kGzipMagic, 2) != 0) {
    if (!CopyPlain(owner, in, out, inBuf, have, bytesWritten)) return 0;
    if (!out.Close()) return ShowFailure(owner, 2019, "unzip()");
    return 1;
  }

  ZStream z(ZStream::Kind::Inflate);
  if (!z.InitInflate()) return ShowFailure(owner, 2554, "unzip()", {Arg(input)});
  z_stream* strm = z.get();
  strm->next_in = inBuf.data();
  strm->avail_in = static_cast<uInt>(have);
  uint64_t total = 0;
  bool inputEnded = false;
  for (;;) {
    if (AbortSeen()) return 0;
    if (strm->avail_in == 0 && !inputEnded) {
      n = in.Read(inBuf.data(), kTransfer);
      if (n < 0) return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
      inputEnded = n == 0;
      strm->next_in = inBuf.data();
      strm->avail_in = static_cast<uInt>(n);
    }
    strm->next_out = outBuf.data();
    strm->avail_out = kTransfer;
    const int rc = inflate(strm, Z_NO_FLUSH);
    const size_t produced = kTransfer - strm->avail_out;
    if (produced) {
      if (!out.Write(outBuf.data(), produced)) {
        return ShowFailure(owner, 2018, "unzip()", {Arg(static_cast<unsigned long>(produced))});
      }
      total += produced;
    }
    if (rc == Z_STREAM_END) {
      // Another member may follow, as gzip itself allows; anything else after the member is ignored.
      if (strm->avail_in < 2 && !inputEnded) {
        // Keep a lone byte left over and read on, so a magic split across two reads is seen.
        const size_t left = strm->avail_in;
        if (left) inBuf[0] = *strm->next_in;
        n = in.Read(inBuf.data() + left, kTransfer - left);
        if (n < 0) return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
        inputEnded = n == 0;
        strm->next_in = inBuf.data();
        strm->avail_in = static_cast<uInt>(left + static_cast<size_t>(n));
      }
      if (strm->avail_in >= 2 && std::memcmp(strm->next_in, kGzipMagic, 2) == 0 && inflateReset(strm) == Z_OK) {
        continue;
      }
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
    // No progress possible: the input ended inside the member.
    if (rc == Z_BUF_ERROR && inputEnded && strm->avail_in == 0 && produced == 0) {
      return ShowFailure(owner, 2555, "unzip()", {Arg(kTransfer)});
    }
  }
  if (!out.Close()) return ShowFailure(owner, 2019, "unzip()");
  if (bytesWritten) *bytesWritten = total;
  return 1;
}

}  // namespace tessaro
