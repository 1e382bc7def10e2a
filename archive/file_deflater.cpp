#include "archive/file_deflater.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "archive/chunk_encoder.h"
#include "archive/compression.h"
#include "archive/job_progress.h"
#include "platform/errors.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr unsigned kTransfer = kCompressionTransferSize;
// Chunks compressed on their own: a file of more than one is compressed on several threads at once.
constexpr size_t kChunkSize = 256 * 1024;
constexpr size_t kDictionarySize = 32 * 1024;
// A member's encoder is chosen again every this many chunks (4 MiB), from the chunk at hand.
constexpr size_t kChunksPerChoice = 16;
constexpr size_t kMaxCompressionWorkers = 4;
constexpr uint8_t kGzipOperatingSystem = 0x0B;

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
    // Once a read has met the end, the input is not asked again (a small file costs two reads).
    while (have < kChunkSize && !atEnd_) {
      if (StopIfAborted()) {
        aborted_ = true;
        return false;
      }
      const size_t want = std::min<size_t>(kTransfer, kChunkSize - have);
      chunk->resize(have + want);
      const ptrdiff_t n = in_.Read(chunk->data() + have, want);
      if (n < 0) return false;
      if (n == 0) {
        atEnd_ = true;
        break;
      }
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
  bool atEnd_ = false;
};

int ChunkFailure(UiSink* owner, const InputChunks& chunks) {
  if (chunks.aborted()) return 0;
  return ShowFailure(owner, kMsgFread, "zip()", {Arg(kTransfer)});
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

// One chunk of the input as raw deflate blocks. A chunk deflate can shrink is compressed by the encoder
// chosen for it (primed, where the encoder can be, with the 32 KiB before it, so that it still finds
// matches reaching back into the previous chunk); all but the last end with an empty stored block (a
// sync flush), which leaves them byte-aligned. A chunk deflate cannot shrink is written as stored
// blocks, byte-aligned by their nature. So the chunks joined are one deflate stream, whichever way each
// was written. A member of one chunk chooses its encoder itself.
struct DeflateChunk {
  std::vector<unsigned char> input;
  std::vector<unsigned char> dictionary;
  bool last = false;
  bool wholeMember = false;
  Encoder encoder = Encoder::Zlib;
  std::vector<unsigned char> output;
  bool ok = false;

  void Compress() {
    if (!WorthDeflating(input)) return Store();
    output.clear();
    ok = wholeMember ? EncodeWholeMember(input, &output) : EncodeChunk(encoder, input, dictionary, last, &output);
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


size_t CompressionWorkers() {
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxCompressionWorkers);
}

}  // namespace

// One member on its way: the input's chunks read, handed to the workers, and handed on in order. The
// chunks in flight are at most two per worker, so memory stays bounded whatever the file's size.
class MemberDeflate {
 public:
  explicit MemberDeflate(File* input) : input_(input), chunks_(*input) {}
  explicit MemberDeflate(File owned) : owned_(std::move(owned)), input_(&owned_), chunks_(owned_) {}
  MemberDeflate(const MemberDeflate&) = delete;
  MemberDeflate& operator=(const MemberDeflate&) = delete;

  File* input() const { return input_; }

  // Reads chunks and hands them to the workers until `limit` are in flight or the input is read.
  // False when the input failed or the job was aborted (nothing shown).
  bool ReadAhead(WorkerThreads& workers, size_t limit) {
    while (!read_ && running_.size() < limit) {
      if (!HandOn(workers, false)) return false;
    }
    return true;
  }

  // The header, the rest of the chunks and the trailer into `out`.
  int Finish(UiSink* owner, WorkerThreads& workers, const ByteOutput& out, StageCounts* counts,
             const std::function<void()>& whenRead) {
    const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, kGzipOperatingSystem};
    if (!out(header, sizeof header)) return 0;
    while (!read_) {
      if (!HandOn(workers, true)) return ChunkFailure(owner, chunks_);
      if (running_.size() >= 2 * workers.count() && !HandOnOldest(owner, out)) return 0;
    }
    if (whenRead) whenRead();
    while (!running_.empty()) {
      if (StopIfAborted() || !HandOnOldest(owner, out)) return 0;
    }
    if (StopIfAborted()) return 0;
    unsigned char trailer[8];
    PutLittleEndian32(trailer, chunks_.crc32());
    PutLittleEndian32(trailer + 4, static_cast<uint32_t>(chunks_.total()));
    if (!out(trailer, sizeof trailer)) return 0;
    if (counts) {
      counts->crc32 = chunks_.crc32();
      counts->bytes = chunks_.total();
    }
    return 1;
  }

 private:
  // Hands the next chunk to the workers, or, when it is the whole input and `inlineAlone` allows,
  // leaves it to be compressed on the calling thread when its turn comes (a small file then costs no
  // hand-over). An empty input is one empty chunk.
  bool HandOn(WorkerThreads& workers, bool inlineAlone) {
    if (!started_) {
      if (!chunks_.Next(&next_)) return false;
      started_ = true;
    }
    DeflateChunk chunk;
    chunk.input = std::move(next_);
    chunk.dictionary = std::move(dictionary_);
    const size_t keep = std::min(chunk.input.size(), kDictionarySize);
    dictionary_.assign(chunk.input.end() - static_cast<ptrdiff_t>(keep), chunk.input.end());
    if (!chunks_.Next(&next_)) return false;
    chunk.last = read_ = next_.empty();
    // Only the first chunk has no dictionary.
    const bool alone = chunk.last && chunk.dictionary.empty();
    // The choice is made here, in order, so that a member's bytes do not depend on the workers.
    chunk.wholeMember = alone;
    if (!alone && handed_ % kChunksPerChoice == 0) encoder_ = EncoderFor(chunk.input);
    chunk.encoder = encoder_;
    ++handed_;
    auto compress = [c = std::move(chunk)]() mutable {
      c.Compress();
      return std::move(c);
    };
    if (alone && inlineAlone) {
      running_.push_back(std::async(std::launch::deferred, std::move(compress)));
    } else {
      running_.push_back(workers.Submit(std::move(compress)));
    }
    return true;
  }

  bool HandOnOldest(UiSink* owner, const ByteOutput& out) {
    DeflateChunk c = running_.front().get();
    running_.pop_front();
    if (!c.ok) return ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(c.input.size()))}) != 0;
    return out(c.output.data(), c.output.size());
  }

  File owned_;
  File* const input_;
  InputChunks chunks_;
  bool started_ = false;  // the first chunk is read (into next_)
  bool read_ = false;     // the last chunk is handed on
  size_t handed_ = 0;     // chunks handed on
  Encoder encoder_ = Encoder::Zlib;
  std::vector<unsigned char> next_, dictionary_;
  std::deque<std::future<DeflateChunk>> running_;
};

FileDeflater::FileDeflater() : workers_(CompressionWorkers()) {}
FileDeflater::~FileDeflater() = default;

void FileDeflater::StartAhead(const std::string& path) {
  ahead_.reset();
  aheadPath_.clear();
  // Its times are read in its turn: reading it now must not change them.
  File file;
  if (!file.Open(path, File::Mode::ReadKeepingAccessTime)) return;
  // As many chunks as there are workers keep them busy while the file before ends; a small file's one
  // chunk is then deflated on a worker while the calling thread enciphers and writes the entry before.
  auto member = std::make_unique<MemberDeflate>(std::move(file));
  if (!member->ReadAhead(workers_, workers_.count())) return;
  ahead_ = std::move(member);
  aheadPath_ = path;
}

File* FileDeflater::Started(const std::string& path) {
  current_.reset();
  if (ahead_ && aheadPath_ == path) current_ = std::move(ahead_);
  ahead_.reset();
  aheadPath_.clear();
  return current_ ? current_->input() : nullptr;
}

int FileDeflater::Deflate(UiSink* owner, File& input, const ByteOutput& out, StageCounts* counts,
                          const std::function<void()>& whenRead) {
  if (current_ && current_->input() == &input) return current_->Finish(owner, workers_, out, counts, whenRead);
  MemberDeflate member(&input);
  return member.Finish(owner, workers_, out, counts, whenRead);
}

}  // namespace tessaro
