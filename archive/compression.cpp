#include "archive/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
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

// The plain input of zip, read in chunks of kTransfer-byte transfers, with the CRC-32 and the count of
// what was read; AbortRequested is polled before every transfer.
class InputChunks {
 public:
  explicit InputChunks(File& in) : in_(in) {}
  // The next chunk (up to kChunkSize bytes; empty at the end). False on a read error or an abort.
  bool Next(std::vector<unsigned char>* chunk) {
    // Grown one transfer at a time: a small file's chunk is never filled (zeroed) to the full size.
    chunk->clear();
    size_t have = 0;
    while (have < kChunkSize) {
      if (StopIfAborted()) {
        aborted_ = true;
        return false;
      }
      const size_t want = std::min<size_t>(kTransfer, kChunkSize - have);
      chunk->resize(have + want);
      const ptrdiff_t n = in_.Read(chunk->data() + have, want);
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

// Whether deflate can shrink `data` by more than kWorthDeflating of its size. Deflate gains in two
// ways, each estimated in one quick pass: Huffman codes, by as much as the byte frequencies leave
// room for (their entropy), and LZ77, by the repeats a greedy search with one candidate per hash finds
// within the window (each costing about 3 bytes). Text passes the first test at once; data that is
// compressed or encrypted already fails both, and is then stored instead of searched at level 6.
constexpr double kWorthDeflating = 1.0 / 256;
constexpr size_t kMinimumMatch = 4, kMaximumMatch = 258, kMatchCost = 3;
constexpr int kHashBits = 14;

bool WorthDeflating(const std::vector<unsigned char>& data) {
  const size_t n = data.size();
  if (n < 64) return true;
  const double wanted = kWorthDeflating * static_cast<double>(n);
  size_t counts[256] = {};
  for (unsigned char c : data) ++counts[c];
  double bits = 0;
  for (size_t c : counts) {
    if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(n));
  }
  const double huffmanGain = static_cast<double>(n) - bits / 8;
  if (huffmanGain > wanted) return true;

  std::vector<uint32_t> lastAt(size_t{1} << kHashBits, UINT32_MAX);
  const unsigned char* p = data.data();
  double repeatGain = 0;
  for (size_t i = 0; i + kMinimumMatch <= n;) {
    uint32_t v;
    std::memcpy(&v, p + i, sizeof v);
    const uint32_t h = (v * 2654435761u) >> (32 - kHashBits);
    const uint32_t candidate = lastAt[h];
    lastAt[h] = static_cast<uint32_t>(i);
    if (candidate != UINT32_MAX && i - candidate <= kDictionarySize &&
        std::memcmp(p + candidate, p + i, kMinimumMatch) == 0) {
      size_t length = kMinimumMatch;
      while (i + length < n && length < kMaximumMatch && p[candidate + length] == p[i + length]) ++length;
      repeatGain += static_cast<double>(length - kMatchCost);
      if (huffmanGain + repeatGain > wanted) return true;
      i += length;
    } else {
      ++i;
    }
  }
  return false;
}

// One chunk of the input as raw deflate blocks. A chunk deflate can shrink is compressed at the default
// level, primed with the 32 KiB before it so that it still finds matches reaching back into the
// previous chunk; all but the last end with an empty stored block (a sync flush), which leaves them
// byte-aligned. A chunk deflate cannot shrink is written as stored blocks, byte-aligned by their
// nature. So the chunks joined are one deflate stream, whichever way each was written.
struct DeflateChunk {
  std::vector<unsigned char> input;
  std::vector<unsigned char> dictionary;
  bool last = false;
  std::vector<unsigned char> output;
  bool ok = false;

  void Compress() {
    if (!WorthDeflating(input)) return Store();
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

  // Stored blocks of at most 65,535 bytes, each a header byte (the final bit on the last block of the
  // last chunk, type 0), the length and its complement, and the bytes as they are.
  void Store() {
    constexpr size_t kMaxStored = 65535;
    output.clear();
    output.reserve(input.size() + 5 * (input.size() / kMaxStored + 1));
    size_t at = 0;
    do {
      const size_t length = std::min(kMaxStored, input.size() - at);
      const bool final = last && at + length == input.size();
      const unsigned char header[5] = {
          static_cast<unsigned char>(final ? 1 : 0), static_cast<unsigned char>(length & 0xFF),
          static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(~length & 0xFF),
          static_cast<unsigned char>((~length >> 8) & 0xFF)};
      output.insert(output.end(), header, header + sizeof header);
      output.insert(output.end(), input.begin() + static_cast<ptrdiff_t>(at),
                    input.begin() + static_cast<ptrdiff_t>(at + length));
      at += length;
    } while (at < input.size());
    ok = true;
  }
};

void PutLittleEndian32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The header, the chunks, and the trailer, handed to `out` in order. An input of one chunk is
// compressed on the calling thread; the chunks of a larger one on their own threads, at most two per
// worker at a time, handed on in order as they complete (the calling thread meanwhile reads, and runs
// whatever `out` does: the next stages of the stream). Each thread works without waiting for the
// others, so a busy machine slows the job down no more than it slows each thread. False when the
// input failed (shown, unless it was an abort), a chunk failed (shown), or `out` refused.
bool DeflateChunks(UiSink* owner, InputChunks& chunks, std::vector<unsigned char> first, size_t workers,
                   const ByteOutput& out) {
  const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, kGzipOperatingSystem};
  if (!out(header, sizeof header)) return false;
  std::deque<std::future<DeflateChunk>> running;
  auto writeOldest = [&] {
    DeflateChunk c = running.front().get();
    running.pop_front();
    if (!c.ok) return ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(c.input.size()))}) != 0;
    return out(c.output.data(), c.output.size());
  };
  std::vector<unsigned char> next = std::move(first);
  std::vector<unsigned char> dictionary;
  // An empty input is one empty chunk.
  do {
    DeflateChunk chunk;
    chunk.input = std::move(next);
    chunk.dictionary = std::move(dictionary);
    const size_t keep = std::min(chunk.input.size(), kDictionarySize);
    dictionary.assign(chunk.input.end() - static_cast<ptrdiff_t>(keep), chunk.input.end());
    if (!chunks.Next(&next)) return ChunkFailure(owner, chunks);
    chunk.last = next.empty();
    // Only the first chunk has no dictionary.
    const bool onlyChunk = chunk.last && chunk.dictionary.empty();
    running.push_back(
        std::async(onlyChunk ? std::launch::deferred : std::launch::async, [c = std::move(chunk)]() mutable {
          c.Compress();
          return std::move(c);
        }));
    if (running.size() >= 2 * workers && !writeOldest()) return false;
  } while (!next.empty());
  while (!running.empty()) {
    if (StopIfAborted() || !writeOldest()) return false;
  }
  if (StopIfAborted()) return false;
  unsigned char trailer[8];
  PutLittleEndian32(trailer, chunks.crc32());
  PutLittleEndian32(trailer + 4, static_cast<uint32_t>(chunks.total()));
  return out(trailer, sizeof trailer);
}

}  // namespace

int DeflateFile(UiSink* owner, File& input, const ByteOutput& out, StageCounts* counts) {
  InputChunks chunks(input);
  std::vector<unsigned char> first;
  if (!chunks.Next(&first)) return ChunkFailure(owner, chunks);
  if (!DeflateChunks(owner, chunks, std::move(first), CompressionWorkers(), out)) return 0;
  if (counts) {
    counts->crc32 = chunks.crc32();
    counts->bytes = chunks.total();
  }
  return 1;
}

int zip(UiSink* owner, const std::string& input, const std::string& output, StageCounts* counts) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgFopen, "zip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgGzopen, "zip()", {Arg(output)});
  const ByteOutput toFile = [&](const uint8_t* data, size_t size) {
    return out.Write(data, size) ||
           ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(size))}) != 0;
  };
  if (!DeflateFile(owner, in, toFile, counts)) return 0;
  if (!out.Close()) return ShowFailure(owner, kMsgGzclose, "zip()");
  return 1;
}

bool InflaterAvailable(Inflater which) { return MakeInflater(which) != nullptr; }

Inflater FastestInflater() {
  static const Inflater fastest = InflaterAvailable(Inflater::Isal) ? Inflater::Isal : Inflater::Zlib;
  return fastest;
}

int unzip(UiSink* owner, const std::string& input, const std::string& output, uint64_t* bytesWritten,
          StageCounts* expanded, uint64_t limit) {
  return unzipWith(FastestInflater(), owner, input, output, bytesWritten, expanded, limit);
}

ExpandStream::ExpandStream(Inflater which) : which_(which) {}
ExpandStream::~ExpandStream() = default;

void ExpandStream::Restart() {
  state_ = State::Sniff;
  failure_ = Failure::None;
  stashed_ = 0;
}

bool ExpandStream::Fail(Failure failure) {
  failure_ = failure;
  state_ = State::Failed;
  return false;
}

bool ExpandStream::StartMember() {
  if (!inflater_) {
    inflater_ = MakeInflater(which_);
    out_.resize(kInflateTransfer);
  }
  if (!inflater_ || !inflater_->Start()) return false;
  state_ = State::Member;
  return true;
}

// Inflates from `*data` until the input is used up and the output drained, or the member ends
// (`*data` then points just past it).
bool ExpandStream::Inflate(const uint8_t** data, size_t* size, const ByteOutput& out) {
  for (;;) {
    size_t produced = 0;
    const MemberInflater::Step step = inflater_->Run(data, size, out_.data(), out_.size(), &produced);
    if (produced && !out(out_.data(), produced)) return Fail(Failure::Output);
    if (step == MemberInflater::Step::Damaged) return Fail(Failure::Damaged);
    if (step == MemberInflater::Step::End) {
      state_ = State::Between;
      return true;
    }
    // A full output buffer may leave more inside the inflater even when the input is used up.
    if (*size == 0 && produced < out_.size()) return true;
  }
}

bool ExpandStream::Consume(const uint8_t* data, size_t size, const ByteOutput& out) {
  while (size > 0) {
    switch (state_) {
      case State::Sniff:
      case State::Between: {
        // Two bytes decide: the gzip magic starts a member; otherwise the whole stream is plain, or
        // what follows the last member is ignored. They are looked at where they lie when they can
        // be: a member's header reaches the inflater in one piece (ISA-L checks a header CRC-32 only
        // over a header it was given whole).
        const uint8_t* head = data;
        size_t headSize = size;
        const bool whole = stashed_ == 0 && size >= sizeof stash_;
        if (!whole) {
          const size_t take = std::min(size, sizeof stash_ - stashed_);
          std::memcpy(stash_ + stashed_, data, take);
          stashed_ += take;
          data += take;
          size -= take;
          if (stashed_ < sizeof stash_) break;
          head = stash_;
          headSize = sizeof stash_;
        }
        stashed_ = 0;
        const bool magic = std::memcmp(head, kGzipMagic, 2) == 0;
        if (magic && !StartMember()) {
          if (state_ == State::Sniff) return Fail(Failure::NoInflater);
          state_ = State::Ignore;
          break;
        }
        if (!magic) {
          state_ = state_ == State::Sniff ? State::Plain : State::Ignore;
          if (!whole && state_ == State::Plain && !out(stash_, sizeof stash_)) return Fail(Failure::Output);
          break;
        }
        if (!whole && !Inflate(&head, &headSize, out)) return false;
        break;
      }
      case State::Plain:
        if (!out(data, size)) return Fail(Failure::Output);
        return true;
      case State::Member:
        if (!Inflate(&data, &size, out)) return false;
        break;
      case State::Ignore: return true;
      case State::Failed: return false;
    }
  }
  return state_ != State::Failed;
}

bool ExpandStream::Put(const uint8_t* data, size_t size, const ByteOutput& out) { return Consume(data, size, out); }

bool ExpandStream::Finish(const ByteOutput& out) {
  switch (state_) {
    case State::Sniff:
      // Fewer than two bytes: no member, the input as it is.
      state_ = State::Plain;
      if (stashed_ > 0 && !out(stash_, stashed_)) return Fail(Failure::Output);
      return true;
    case State::Member: {
      // The inflater may still finish the member without more input; else the member was cut short.
      const uint8_t* none = nullptr;
      size_t empty = 0;
      for (;;) {
        size_t produced = 0;
        const MemberInflater::Step step = inflater_->Run(&none, &empty, out_.data(), out_.size(), &produced);
        if (produced && !out(out_.data(), produced)) return Fail(Failure::Output);
        if (step == MemberInflater::Step::End) {
          state_ = State::Between;
          return true;
        }
        if (step == MemberInflater::Step::Damaged || produced == 0) return Fail(Failure::Damaged);
      }
    }
    case State::Failed: return false;
    default: return true;
  }
}

int unzipWith(Inflater which, UiSink* owner, const std::string& input, const std::string& output,
              uint64_t* bytesWritten, StageCounts* expanded, uint64_t limit) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgFopen, "unzip()", {Arg(output)});

  ExpandedOutput sink(out, limit);
  const ByteOutput toFile = [&](const uint8_t* data, size_t size) { return sink.Write(owner, data, size) != 0; };
  ExpandStream stream(which);
  std::vector<unsigned char> buffer(kInflateTransfer);
  bool ok = true;
  for (;;) {
    if (StopIfAborted()) return 0;
    const ptrdiff_t n = in.Read(buffer.data(), buffer.size());
    if (n < 0) return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
    if (n == 0) break;
    if (!(ok = stream.Put(buffer.data(), static_cast<size_t>(n), toFile))) break;
  }
  if (ok) ok = stream.Finish(toFile);
  switch (stream.failure()) {
    case ExpandStream::Failure::None: break;
    case ExpandStream::Failure::NoInflater: return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
    case ExpandStream::Failure::Damaged: return ShowFailure(owner, kMsgGzread, "unzip()", {Arg(kTransfer)});
    case ExpandStream::Failure::Output: return 0;  // the sink's own failure
  }
  if (!out.Close()) return ShowFailure(owner, kMsgFclose, "unzip()");
  sink.Tell(bytesWritten, expanded);
  return 1;
}

}  // namespace tessaro
