#include "archive/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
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
constexpr mode_t kPrivateFileMode = 0600;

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

}  // namespace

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

namespace {

// unzip's loop: the open gzip file `in` (named `input`) expanded into `sink`.
int ExpandInto(Inflater which, UiSink* owner, File& in, const std::string& input, ExpandedOutput& sink) {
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
  return 1;
}

}  // namespace

int unzipWith(Inflater which, UiSink* owner, const std::string& input, const std::string& output,
              uint64_t* bytesWritten, StageCounts* expanded, uint64_t limit) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgFopen, "unzip()", {Arg(output)});
  ExpandedOutput sink(out, limit);
  if (!ExpandInto(which, owner, in, input, sink)) return 0;
  if (!out.Close()) return ShowFailure(owner, kMsgFclose, "unzip()");
  sink.Tell(bytesWritten, expanded);
  return 1;
}

int unzip(UiSink* owner, const std::string& input, File& output, uint64_t* bytesWritten) {
  File in;
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgGzopen, "unzip()", {Arg(input)});
  ExpandedOutput sink(output, UINT64_MAX);
  if (!ExpandInto(FastestInflater(), owner, in, input, sink)) return 0;
  sink.Tell(bytesWritten, nullptr);
  return 1;
}

}  // namespace tessaro
