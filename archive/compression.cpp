#include "archive/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "archive/compression_inflater.h"
#include "archive/job_progress.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr unsigned kTransfer = kCompressionTransferSize;
// unzip reads and writes in larger pieces: a call into the inflater costs more than a 16 KiB copy.
constexpr size_t kInflateTransfer = 128 * 1024;
// Inputs of more than one chunk are compressed in chunks on several threads.
constexpr size_t kChunkSize = 256 * 1024;
constexpr size_t kDictionarySize = 32 * 1024;
constexpr size_t kMaxCompressionWorkers = 4;
constexpr uint8_t kGzipOperatingSystem = 0x0B;
constexpr mode_t kPrivateFileMode = 0600;

// A zlib deflate stream that is ended on every path.
class ZStream {
 public:
  ZStream() { std::memset(&strm_, 0, sizeof strm_); }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  ~ZStream() {
    if (ready_) deflateEnd(&strm_);
  }

  // Deflate at the default level with a gzip wrapper whose header is fixed by `header`.
  bool InitDeflate(gz_header* header) {
    ready_ = deflateInit2(&strm_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return ready_ && deflateSetHeader(&strm_, header) == Z_OK;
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

// Where unzip's bytes go: the output file, counted and checked, up to a limit.
class ExpandedOutput {
 public:
  ExpandedOutput(File& out, uint64_t limit) : out_(out), limit_(limit) {}
  // 1 when written; 0 after showing the failed write, or with LastErrorCode 2597 (nothing shown,
  // nothing written) when the bytes would pass the limit.
  int Write(UiSink* owner, const unsigned char* data, size_t n) {
    if (n > limit_ - total_) {
      LastErrorCode = kMsgLargerThanStated;
      return 0;
    }
    if (!out_.Write(data, n)) return ShowFailure(owner, kMsgFwrite, "unzip()", {Arg(static_cast<unsigned long>(n))});
    crc_ = ::crc32(crc_, data, static_cast<uInt>(n));
    total_ += n;
    return 1;
  }
  void Tell(uint64_t* bytesWritten, StageCounts* expanded) const {
    if (bytesWritten) *bytesWritten = total_;
    if (expanded) *expanded = {static_cast<uint32_t>(crc_), total_};
  }

 private:
  File& out_;
  const uint64_t limit_;
  uint64_t total_ = 0;
  uLong crc_ = ::crc32(0L, Z_NULL, 0);
};

// Copies a non-gzip input unchanged, starting with the bytes already read.
int CopyPlain(UiSink* owner, File& in, ExpandedOutput& out, std::vector<unsigned char>& buf, size_t have) {
  for (;;) {
    if (have > 0 && !out.Write(owner, buf.data(), have)) return 0;
    if (StopIfAborted()) return 0;
    const ptrdiff_t n = in.Read(buf.data(), kTransfer);
    if (n < 0) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
    if (n == 0) break;
    have = static_cast<size_t>(n);
  }
  return 1;
}

// The plain input of zip, read in chunks of kTransfer-byte transfers, with the CRC-32 and the count of
// what was read; AbortRequested is polled before every transfer.
class InputChunks {
 public:
  explicit InputChunks(File& in) : in_(in) {}
  // The next chunk (up to kChunkSize bytes; empty at the end). False on a read error or an abort.
  bool Next(std::vector<unsigned char>* chunk) {
    chunk->resize(kChunkSize);
    size_t have = 0;
    while (have < kChunkSize) {
      if (StopIfAborted()) {
        aborted_ = true;
        return false;
      }
      const ptrdiff_t n = in_.Read(chunk->data() + have, std::min<size_t>(kTransfer, kChunkSize - have));
      if (n < 0) return false;
      if (n == 0) break;
      crc_ = ::crc32(crc_, chunk->data() + have, static_cast<uInt>(n));
      have += static_cast<size_t>(n);
    }
    chunk->resize(have);
    total_ += have;
    return true;
  }
  bool aborted() const { return aborted_; }
  uint32_t crc32() const { return static_cast<uint32_t>(crc_); }
  uint64_t total() const { return total_; }

 private:
  File& in_;
  uLong crc_ = ::crc32(0L, Z_NULL, 0);
  uint64_t total_ = 0;
  bool aborted_ = false;
};

int ChunkFailure(UiSink* owner, const InputChunks& chunks) {
  if (chunks.aborted()) return 0;
  return ShowFailure(owner, kMsgFread, "zip()", {Arg(kTransfer)});
}

size_t CompressionWorkers() {
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxCompressionWorkers);
}

// The whole input as one zlib gzip stream, starting with the chunk already read.
bool DeflateStream(UiSink* owner, InputChunks& chunks, std::vector<unsigned char> chunk, File& out,
                   const std::string& output) {
  gz_header header{};
  header.os = kGzipOperatingSystem;
  ZStream z;
  if (!z.InitDeflate(&header)) return ShowFailure(owner, kMsgGzopen, "zip()", {Arg(output)});
  std::vector<unsigned char> outBuf(kTransfer);
  while (!chunk.empty()) {
    z.get()->next_in = chunk.data();
    z.get()->avail_in = static_cast<uInt>(chunk.size());
    if (!DeflateInto(z.get(), Z_NO_FLUSH, out, outBuf.data())) {
      return ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(chunk.size()))});
    }
    if (!chunks.Next(&chunk)) return ChunkFailure(owner, chunks);
  }
  // The last deflate block and the trailer; a failure here is the close of the gzip file.
  if (!DeflateInto(z.get(), Z_FINISH, out, outBuf.data()) || !out.Close())
    return ShowFailure(owner, kMsgGzclose, "zip()");
  return true;
}

// One chunk of a large input, compressed on its own as raw deflate blocks. Primed with the 32 KiB
// before it, it still finds matches reaching back into the previous chunk; all but the last end with
// an empty stored block (a sync flush), which leaves them byte-aligned, so that the chunks joined are
// one deflate stream.
struct DeflateChunk {
  std::vector<unsigned char> input;
  std::vector<unsigned char> dictionary;
  bool last = false;
  std::vector<unsigned char> output;
  bool ok = false;

  void Compress() {
    ZStream z;
    if (!z.InitRawDeflate()) return;
    z_stream* strm = z.get();
    if (!dictionary.empty() &&
        deflateSetDictionary(strm, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
      return;
    }
    output.resize(deflateBound(strm, static_cast<uLong>(input.size())) + 64);
    strm->next_in = input.data();
    strm->avail_in = static_cast<uInt>(input.size());
    strm->next_out = output.data();
    strm->avail_out = static_cast<uInt>(output.size());
    const int rc = deflate(strm, last ? Z_FINISH : Z_SYNC_FLUSH);
    // Room left over means that nothing is pending inside zlib.
    ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && strm->avail_in == 0 && strm->avail_out > 0;
    output.resize(output.size() - strm->avail_out);
  }
};

void PutLittleEndian32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The header, the chunks compressed on their own threads, at most two per worker at a time, written in
// order as they complete, and the trailer. Each thread works without waiting for the others, so a
// busy machine slows the job down no more than it slows each thread.
bool DeflateChunks(UiSink* owner, InputChunks& chunks, std::vector<unsigned char> first, size_t workers, File& out) {
  const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, kGzipOperatingSystem};
  if (!out.Write(header, sizeof header)) return ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(0ul)});
  std::deque<std::future<DeflateChunk>> running;
  auto writeOldest = [&] {
    DeflateChunk c = running.front().get();
    running.pop_front();
    if (c.ok && out.Write(c.output.data(), c.output.size())) return true;
    return ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(c.input.size()))}) != 0;
  };
  std::vector<unsigned char> next = std::move(first);
  std::vector<unsigned char> dictionary;
  while (!next.empty()) {
    DeflateChunk chunk;
    chunk.input = std::move(next);
    chunk.dictionary = std::move(dictionary);
    const size_t keep = std::min(chunk.input.size(), kDictionarySize);
    dictionary.assign(chunk.input.end() - static_cast<ptrdiff_t>(keep), chunk.input.end());
    if (!chunks.Next(&next)) return ChunkFailure(owner, chunks);
    chunk.last = next.empty();
    running.push_back(std::async(std::launch::async, [c = std::move(chunk)]() mutable {
      c.Compress();
      return std::move(c);
    }));
    if (running.size() >= 2 * workers && !writeOldest()) return false;
  }
  while (!running.empty()) {
    if (!writeOldest()) return false;
  }
  unsigned char trailer[8];
  PutLittleEndian32(trailer, chunks.crc32());
  PutLittleEndian32(trailer + 4, static_cast<uint32_t>(chunks.total()));
  if (!out.Write(trailer, sizeof trailer) || !out.Close()) return ShowFailure(owner, kMsgGzclose, "zip()");
  return true;
}

}  // namespace

int zip(UiSink* owner, const std::string& input, const std::string& output, StageCounts* counts) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgFopen, "zip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgGzopen, "zip()", {Arg(output)});

  InputChunks chunks(in);
  std::vector<unsigned char> first;
  if (!chunks.Next(&first)) return ChunkFailure(owner, chunks);
  const size_t workers = CompressionWorkers();
  // A large input is compressed in chunks on several threads; a small one as one zlib stream.
  const bool parallel = workers > 1 && first.size() == kChunkSize;
  const bool written = parallel ? DeflateChunks(owner, chunks, std::move(first), workers, out)
                                : DeflateStream(owner, chunks, std::move(first), out, output);
  if (!written) return 0;
  if (counts) {
    counts->crc32 = chunks.crc32();
    counts->bytes = chunks.total();
  }
  return 1;
}

bool InflaterAvailable(Inflater which) { return MakeInflater(which) != nullptr; }

int unzip(UiSink* owner, const std::string& input, const std::string& output, uint64_t* bytesWritten,
          StageCounts* expanded, uint64_t limit) {
  static const Inflater fastest = InflaterAvailable(Inflater::Isal) ? Inflater::Isal : Inflater::Zlib;
  return unzipWith(fastest, owner, input, output, bytesWritten, expanded, limit);
}

int unzipWith(Inflater which, UiSink* owner, const std::string& input, const std::string& output,
              uint64_t* bytesWritten, StageCounts* expanded, uint64_t limit) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgFopen, "unzip()", {Arg(output)});

  ExpandedOutput sink(out, limit);
  std::vector<unsigned char> inBuf(kInflateTransfer), outBuf(kInflateTransfer);
  if (StopIfAborted()) return 0;
  ptrdiff_t n = in.Read(inBuf.data(), kInflateTransfer);
  if (n < 0) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
  size_t have = static_cast<size_t>(n);
  if (have < 2 || std::memcmp(inBuf.data(), kGzipMagic, 2) != 0) {
    if (!CopyPlain(owner, in, sink, inBuf, have)) return 0;
    if (!out.Close()) return ShowFailure(owner, kMsgFclose, "unzip()");
    sink.Tell(bytesWritten, expanded);
    return 1;
  }

  std::unique_ptr<MemberInflater> inflater = MakeInflater(which);
  if (!inflater || !inflater->Start()) return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
  const unsigned char* next = inBuf.data();
  size_t avail = have;
  bool inputEnded = false;
  // Refills the input buffer, keeping the `keep` bytes at `next`.
  auto refill = [&](size_t keep) {
    std::memmove(inBuf.data(), next, keep);
    n = in.Read(inBuf.data() + keep, kInflateTransfer - keep);
    if (n < 0) return false;
    inputEnded = n == 0;
    next = inBuf.data();
    avail = keep + static_cast<size_t>(n);
    return true;
  };
  for (;;) {
    if (StopIfAborted()) return 0;
    if (avail == 0 && !inputEnded && !refill(0)) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
    size_t produced = 0;
    const MemberInflater::Step step = inflater->Run(&next, &avail, outBuf.data(), kInflateTransfer, &produced);
    if (produced && !sink.Write(owner, outBuf.data(), produced)) return 0;
    if (step == MemberInflater::Step::End) {
      // Another member may follow, as gzip itself allows; anything else after the member is ignored.
      // A lone byte left over is kept while reading on, so a magic split across two reads is seen.
      if (avail < 2 && !inputEnded && !refill(avail)) {
        return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
      }
      if (avail >= 2 && std::memcmp(next, kGzipMagic, 2) == 0 && inflater->Start()) continue;
      break;
    }
    if (step == MemberInflater::Step::Damaged) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
    // No progress possible: the input ended inside the member.
    if (inputEnded && avail == 0 && produced == 0) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
  }
  if (!out.Close()) return ShowFailure(owner, kMsgFclose, "unzip()");
  sink.Tell(bytesWritten, expanded);
  return 1;
}

}  // namespace tessaro
