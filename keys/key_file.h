#pragma once
// Key files: plain sequences of pseudo-random 8-byte keys, without a header. For a key size of K bytes,
// key number n (from 1) is the K bytes at offset (n - 1) x K, and the file holds floor(size / K) keys.
// A key file is made from the first 32,768 bytes of any data file, chained through DES in CBC mode
// under a key and a vector typed by the user; its fingerprint is the RIPEMD-160 of the whole file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"

namespace tessaro {

class UiSink;

inline constexpr uint32_t kMaxKeyFileKeys = 100000000;
// Keys between two progress updates (and abort checks).
inline constexpr uint32_t kKeyFileProgressInterval = 1000;

// The progress bar and "Keys created:" count of the creation dialog.
class KeyFileProgress {
 public:
  virtual ~KeyFileProgress() = default;
  // Once, before the first key: the bar runs from 0 to `upper` in steps of `step`.
  virtual void SetRange(uint32_t upper, uint32_t step) = 0;
  // Every 1,000 keys: `written` keys are done and the bar stands at `position`.
  virtual void Update(uint32_t written, uint32_t position) = 0;
};

// Writes `count` keys to `keyFilePath`. The key and the vector are the first 8 characters of
// `keyText` and `ivText` as Windows-1252 bytes, zero-filled to 8; an empty text stands for 8 bytes of
// the kernel's random source (2600 when it cannot be read). The data file must hold more than 7 bytes. Every 1,000 keys
// `progress` (may be null) is updated, the owner pumps its messages, and AbortRequested ends the work (2581, no
// message). The keys go to a new file (mode 0600) beside `keyFilePath` that replaces it only when all
// are written, so a failure never damages an existing key file and leaves no file behind; an aborted
// creation keeps the keys written so far only where no key file existed before. Failures are logged
// and shown captioned "CreateKeyFile()": 2000, 2014, 2010, 2558, 2008, 2007, 2001. Non-zero on success.
int CreateKeyFile(UiSink* owner, KeyFileProgress* progress, const std::string& keyFilePath,
                  const std::string& dataFilePath, std::string_view keyText, std::string_view ivText, uint32_t count);

// Key `number` (from 1) of `keySize` bytes as uppercase hexadecimal. A file too small for that key (and
// number 0) fails silently with LastErrorCode unchanged; otherwise failures are logged and shown
// captioned "GetKeyFilePassword()": 2014, 2010, 2012, 2007. Non-zero on success.
int GetKeyFilePassword(UiSink* owner, const std::string& keyFilePath, uint32_t number, SecretBuffer* keyHex,
                       uint32_t keySize);

// Number of whole keys of `keySize` bytes in the file; 0 when it cannot be examined.
uint64_t KeyFileKeyCount(const std::string& keyFilePath, uint32_t keySize);

// The fingerprint: RIPEMD-160 of the whole file as 40 uppercase hexadecimal digits. Nothing when the
// file cannot be opened (LastErrorCode 2014, no message).
std::optional<std::string> KeyFileFingerprint(const std::string& keyFilePath);

// The number of keys to create, from its text. 0 with `*count` set for a decimal number from 1 to
// 100,000,000; otherwise the number of the message that refuses it: 2562 for 0 or no number, 2563 for
// more.
int ParseKeyFileCount(std::string_view countText, uint32_t* count);

// The field that the checks of "Create" on the Key File page put the focus on.
enum class KeyFileInputField { None, NewKeyFile, KeyCount };

// The checks of "Create": an empty key file name shows "Specify a new key filename" (1817); a count
// that is 0 or no number shows 2562, one above 100,000,000 shows 2563; each in an information box
// captioned "OnCreate()". 1 with `*count` set, else 0 with `*focus` set.
int CheckKeyFileCreationInputs(UiSink* owner, std::string_view keyFilePath, std::string_view countText, uint32_t* count,
                               KeyFileInputField* focus);

}  // namespace tessaro
