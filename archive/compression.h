#pragma once
// The compression stage: a file to one gzip member and back.
//
// The member is deflated by ISA-L where the build has it (x86-64), by zlib at its default level
// elsewhere (chunk_encoder.h), with the header written exactly:
// 1F 8B 08 00 00000000 00 0B (no flags, time 0, operating system 0x0B). It is inflated by ISA-L where
// the build has it (x86-64), by zlib elsewhere.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/byte_transfer.h"
#include "platform/byte_output.h"
#include "platform/file.h"

namespace tessaro {

class UiSink;

// Bytes per read and write call of zip, and its unit between two polls of AbortRequested (unzip works
// in pieces of 128 KiB).
inline constexpr size_t kCompressionTransferSize = 16384;

// Compresses what is left of the open file `input` as one gzip member, handed to `out` piece by piece
// in order (one file alone; FileDeflater compresses many in a row). `counts` receives the CRC-32 and the size of the input. Non-zero on success; a failed read
// or deflate is shown with LastErrorCode set, an abort leaves 2581 and no message, and a refusal of
// `out` is `out`'s own to report.
int DeflateFile(UiSink* owner, File& input, const ByteOutput& out, StageCounts* counts);

// Compresses the whole file `input` into `output` (created mode 0600 or truncated). `counts` receives the
// CRC-32 and the size of the input. Non-zero on success; on failure the message is shown (not logged),
// LastErrorCode is set, and a partial `output` is left for the caller to delete. Abort: 2581, no message.
int zip(UiSink* owner, const std::string& input, const std::string& output, StageCounts* counts);

// Expands the gzip file `input` into `output` (created mode 0600 or truncated); an input that does not
// start with the gzip magic is copied unchanged. `bytesWritten` (may be null) receives the output size,
// `expanded` (may be null) its CRC-32 and size. A damaged stream, a wrong CRC-32 or length in the
// trailer, or a truncated member fails with 2555. Output that would pass `limit` bytes is not written:
// the call fails with LastErrorCode 2597 and shows nothing (the caller names the entry).
int unzip(UiSink* owner, const std::string& input, const std::string& output, uint64_t* bytesWritten,
          StageCounts* expanded = nullptr, uint64_t limit = UINT64_MAX);

// unzip into the open file `output` at its position, which is left open after the expanded bytes.
int unzip(UiSink* owner, const std::string& input, File& output, uint64_t* bytesWritten);

// The inflaters unzip can use. unzip takes the fastest one this build has.
enum class Inflater { Zlib, Isal };
bool InflaterAvailable(Inflater which);
// The one unzip takes.
Inflater FastestInflater();
class MemberInflater;

// What unzip does, on a stream handed in piece by piece: gzip members expanded into `out`, several in a
// row, anything after the last one that is no member ignored; a stream that does not start with the
// gzip magic passes unchanged.
class ExpandStream {
 public:
  enum class Failure {
    None,
    NoInflater,  // the inflater could not be set up (or this build lacks it)
    Damaged,     // a damaged or truncated member, or a wrong CRC-32 or length in its trailer
    Output,      // `out` refused
  };
  explicit ExpandStream(Inflater which);
  ~ExpandStream();
  ExpandStream(const ExpandStream&) = delete;
  ExpandStream& operator=(const ExpandStream&) = delete;

  // Starts a new stream, keeping the inflater (its window and tables) for its members.
  void Restart();

  // Takes the next bytes; false on a failure, after which the stream takes nothing more.
  bool Put(const uint8_t* data, size_t size, const ByteOutput& out);
  // The input ended. False on a failure (a member cut short).
  bool Finish(const ByteOutput& out);
  Failure failure() const { return failure_; }

 private:
  enum class State { Sniff, Plain, Member, Between, Ignore, Failed };
  bool Consume(const uint8_t* data, size_t size, const ByteOutput& out);
  bool Inflate(const uint8_t** data, size_t* size, const ByteOutput& out);
  bool StartMember();
  bool Fail(Failure failure);

  const Inflater which_;
  State state_ = State::Sniff;
  Failure failure_ = Failure::None;
  std::unique_ptr<MemberInflater> inflater_;
  unsigned char stash_[2] = {};  // the first bytes of a stream or of what follows a member
  size_t stashed_ = 0;
  std::vector<unsigned char> out_;
};

// unzip with the inflater `which` (one this build lacks fails to open, with 2554).
int unzipWith(Inflater which, UiSink* owner, const std::string& input, const std::string& output,
              uint64_t* bytesWritten, StageCounts* expanded = nullptr, uint64_t limit = UINT64_MAX);

}  // namespace tessaro
