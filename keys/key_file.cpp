/*
 * Creates key files by repeatedly encrypting a block of data in memory, and reads single keys,
 * counts and fingerprints back from such files. Creation collects finished keys in a group buffer,
 * WritePending moves each group to a temporary replacement file, and Publish puts that file in
 * place at the end. The input checks at the bottom turn the typed count into the number that
 * creation expects. Failures in creating and reading are mostly reported where they occur and
 * returned as 0.
 */
#include "keys/key_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "crypto/des.h"
#include "crypto/ripemd160.h"
#include "keys/key_protection.h"
#include "platform/abort_request.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/hex.h"
#include "platform/random_bytes.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"
#include "platform/temp_file.h"
#include "platform/ui_sink.h"
#include "resources/message_ids.h"

namespace tessaro {
namespace {

constexpr std::string_view kCreate = "CreateKeyFile()";
constexpr std::string_view kGet = "GetKeyFilePassword()";
constexpr size_t kBlock = kDesBlockSize;
constexpr uint32_t kDataLimit = 32768;

// 8 bytes: the first up to 8 characters of `text` as Windows-1252 bytes, zero-filled. An empty text
// takes 8 bytes of the kernel's random source: the time it once stood for made key files from the
// same data file within 100 seconds identical. False (errno set) when no random bytes can be had.
bool FormKeyBlock(std::string_view text, uint8_t out[kBlock]) {
  // The zeros stay behind a short text: "secret" gives 73 65 63 72 65 74 00 00.
  std::memset(out, 0, kBlock);
  if (text.empty()) return FillRandomBytes(std::span<uint8_t>(out, kBlock));
  const SecretBuffer bytes = TakeSecretText(TextToAnsiBytes(text));
  std::memcpy(out, bytes.view().data(), std::min(bytes.size(), kBlock));
  return true;
}

// Writes the `*pending` bytes of keys collected in `keys`.
bool WritePending(UiSink* owner, File& out, SecretBuffer& keys, size_t* pending) {
  // An empty group counts as success, so the call after the loop needs no special case when
  // `count` is a multiple of 1,000.
  if (*pending == 0) return true;
  if (!out.Write(keys.data(), *pending)) {
    ReportFailure(owner, kMsgWrite, kCreate, {Arg(static_cast<unsigned long>(*pending)), Arg(long{out.error()})});
    return false;
  }
  *pending = 0;
  return true;
}

// Flushes the new key file and puts it in place of `keyFilePath`.
bool Publish(UiSink* owner, ReplacementFile& out, const std::string& keyFilePath) {
  // Until this commit succeeds, the keys exist only in the replacement file.
  if (!out.Commit()) {
    ReportFailure(owner, kMsgCreateFileWrite, kCreate, {Arg(keyFilePath), Arg(long{errno})});
    return false;
  }
  return true;
}

}  // namespace

// Returning early at any point before Publish leaves the target as it was, because `out` is then
// never committed.
int CreateKeyFile(UiSink* owner, KeyFileProgress* progress, const std::string& keyFilePath,
                  const std::string& dataFilePath, std::string_view keyText, std::string_view ivText, uint32_t count) {
  // Reset first, so that an abort requested during earlier work does not end this one.
  AbortRequested = false;
  struct stat existing {};
  // Looked up before any output is made, since an abort later depends on whether a file was there
  // at the start. lstat does not follow links, so even a link with a missing target counts as
  // existing.
  const bool keyFileExisted = ::lstat(keyFilePath.c_str(), &existing) == 0;

  ReplacementFile out;
  if (!out.Open(keyFilePath, 0600, /*keepOldMode=*/false))
    return ReportFailure(owner, kMsgCreateFileWrite, kCreate, {Arg(keyFilePath), Arg(long{errno})});

  File data;
  if (!data.Open(dataFilePath, File::Mode::Read))
    return ReportFailure(owner, kMsgOpenRead, kCreate, {Arg(dataFilePath), Arg(long{data.error()})});
  const auto dataSize = data.Size();
  if (!dataSize) return ReportFailure(owner, kMsgFileSize, kCreate, {Arg(long{errno})});
  if (*dataSize < kBlock) return ReportFailure(owner, kMsgDataTooSmall, kCreate, {Arg(dataFilePath)});
  // Rounded down to whole DES blocks and then capped: 100 bytes of data give 96, and 40,000 give
  // 32,768. The size check above guarantees at least one block.
  const size_t blockBytes = static_cast<size_t>(std::min<uint64_t>(*dataSize / kBlock * kBlock, kDataLimit));
  SecretBuffer buffer(blockBytes);
  if (buffer.empty())
    return ReportFailure(owner, kMsgAlloc, kCreate, {Arg(static_cast<unsigned long>(blockBytes)), Arg(long{ENOMEM})});
  if (!data.ReadExact(buffer.data(), blockBytes)) {
    return ReportFailure(owner, kMsgRead, kCreate,
                         {Arg(static_cast<unsigned long>(blockBytes)), Arg(long{data.error()})});
  }
  data.Close();

  Wiped<std::array<uint8_t, kBlock>> key;
  Wiped<std::array<uint8_t, kBlock>> chain;
  if (!FormKeyBlock(keyText, key->data()) || !FormKeyBlock(ivText, chain->data()))
    return ReportFailure(owner, kMsgNoRandomBytes, kCreate, {Arg(long{errno})});
  DesKeySchedule schedule;
  DesSetKey(key->data(), schedule);

  // Keeps the range of the bar below 65,536 by counting several keys as one step. For 200,000 keys
  // the scale is 200,000 / 65,535 + 1 = 4 and the range 50,000; for 65,535 keys or fewer it is 1.
  const uint32_t scale = count < 65536 ? 1 : count / 65535 + 1;
  if (progress) progress->SetRange(count / scale, scale);
  // Keys are written in groups of up to 1,000, one group per progress update.
  const size_t groupBytes = size_t{kKeyFileProgressInterval} * kBlock;
  SecretBuffer keys(groupBytes);
  if (keys.empty())
    return ReportFailure(owner, kMsgAlloc, kCreate, {Arg(static_cast<unsigned long>(groupBytes)), Arg(long{ENOMEM})});
  size_t pending = 0;
  size_t offset = 0;
  // With `count` 2,500 the loop writes groups at 1,000 and 2,000 keys, and the last 500 are left
  // for the call after it.
  for (uint32_t written = 0; written < count;) {
    uint8_t* block = buffer.data() + offset;
    // Encrypts in place. Once the end of the buffer is reached, the next pass encrypts the output
    // of the previous one, so a small data file can still yield any number of keys without simply
    // repeating them.
    DesEncryptCbc(block, block, chain->data(), schedule);
    // The block just produced is the vector for the next one, also across the wrap to the start of
    // the buffer, so each key depends on all keys before it.
    std::memcpy(chain->data(), block, kBlock);
    std::memcpy(keys.data() + pending, block, kBlock);
    pending += kBlock;
    // `blockBytes` is a multiple of 8, so the offset returns to exactly 0 and a block never runs
    // past the end.
    offset = (offset + kBlock) % blockBytes;
    ++written;
    // Flushing at each multiple of 1,000 also keeps `pending` within the group buffer, which holds
    // exactly that many keys.
    if (written % kKeyFileProgressInterval != 0) continue;
    if (!WritePending(owner, out.file(), keys, &pending)) return 0;
    if (progress) progress->Update(written, written / scale);
    // Handling messages here gives the user's abort a chance to arrive before the flag is tested.
    // An abort seen after the last full group still counts as an abort, even if all keys are
    // written.
    PumpMessages(owner);
    if (AbortRequested) {
      // Keys written so far stay only where they replace nothing.
      if (!keyFileExisted) Publish(owner, out, keyFilePath);
      LastErrorCode = kAbortedByUser;
      return 0;
    }
  }
  if (!WritePending(owner, out.file(), keys, &pending) || !Publish(owner, out, keyFilePath)) return 0;
  LastErrorCode = 0;
  return 1;
}

int GetKeyFilePassword(UiSink* owner, const std::string& keyFilePath, uint32_t number, SecretBuffer* keyHex,
                       uint32_t keySize) {
  File file;
  if (!file.Open(keyFilePath, File::Mode::Read))
    return ReportFailure(owner, kMsgOpenRead, kGet, {Arg(keyFilePath), Arg(long{file.error()})});
  const auto size = file.Size();
  if (!size) return ReportFailure(owner, kMsgFileSize, kGet, {Arg(long{errno})});
  // Key 3 of 24 bytes needs a file of at least 72 bytes and starts at offset 48. The products are
  // formed in 64 bits, since two 32-bit factors could overflow, and number 0 is refused before 1
  // is subtracted from it.
  if (number == 0 || keySize == 0 || *size < uint64_t{number} * keySize) return 0;
  const uint64_t position = uint64_t{number - 1} * keySize;
  if (!file.Seek(position))
    return ReportFailure(owner, kMsgSeek, kGet, {Arg(static_cast<unsigned long>(position)), Arg(long{file.error()})});
  SecretBuffer key(keySize);
  if (key.empty())
    return ReportFailure(owner, kMsgAlloc, kGet, {Arg(static_cast<unsigned long>(keySize)), Arg(long{ENOMEM})});
  if (!file.ReadExact(key.data(), keySize))
    return ReportFailure(owner, kMsgRead, kGet, {Arg(static_cast<unsigned long>(keySize)), Arg(long{file.error()})});
  *keyHex = BytesToSecretHex(std::span(key.data(), keySize));
  LastErrorCode = 0;
  return 1;
}

uint64_t KeyFileKeyCount(const std::string& keyFilePath, uint32_t keySize) {
  File file;
  // Testing `keySize` first keeps the division below from dividing by zero.
  if (keySize == 0 || !file.Open(keyFilePath, File::Mode::Read)) return 0;
  // A remainder is not counted: 20 bytes hold two 8-byte keys. An unknown size counts as 0.
  return file.Size().value_or(0) / keySize;
}

std::optional<std::string> KeyFileFingerprint(const std::string& keyFilePath) {
  uint8_t digest[kRmd160DigestSize];
  if (!Rmd160File(keyFilePath, digest)) return std::nullopt;
  return BytesToHex(digest);
}

int ParseKeyFileCount(std::string_view countText, uint32_t* count) {
  // from_chars stops at the first character that is no digit and would read "12a" as 12, so the
  // whole text is checked beforehand. Signs and spaces are refused too.
  const bool allDigits = !countText.empty() &&
                         std::all_of(countText.begin(), countText.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits) return kMsgBadKeyCount;
  uint64_t number = 0;
  const auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), number);
  // Must come before the test for 0: when the value does not fit 64 bits, from_chars leaves
  // `number` at 0, and the text would be refused as no number instead of as too large.
  if (ec == std::errc::result_out_of_range || number > kMaxKeyFileKeys) return kMsgTooManyKeys;
  if (number == 0) return kMsgBadKeyCount;
  *count = static_cast<uint32_t>(number);
  return 0;
}

int CheckKeyFileCreationInputs(UiSink* owner, std::string_view keyFilePath, std::string_view countText, uint32_t* count,
                               KeyFileInputField* focus) {
  // Shows the message, if there is an owner, and sets the focus field in either case; its 0
  // becomes the result of the whole check.
  auto refuse = [&](int messageId, KeyFileInputField field) {
    if (owner) owner->ShowInfo("OnCreate()", MessageText(messageId));
    *focus = field;
    return 0;
  };
  *focus = KeyFileInputField::None;
  if (keyFilePath.empty()) return refuse(kMsgNewKeyFileName, KeyFileInputField::NewKeyFile);
  // ParseKeyFileCount returns 0 for success, so any other value is the message to show.
  if (const int refusal = ParseKeyFileCount(countText, count)) return refuse(refusal, KeyFileInputField::KeyCount);
  return 1;
}

}  // namespace tessaro
