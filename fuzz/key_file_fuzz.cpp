// libFuzzer target for key files (".key"). Input bytes 0 to 3 choose the key size (byte 0 modulo 4:
// 8, 16, 24 or 56 bytes), a key number (bytes 1 and 2, little-endian) and how many keys to create
// (byte 3 times 5, plus 1, so that runs cross the groups of 1,000 keys); the rest is the file.
//
// As a key file: the key count is the whole keys in the file; every key number from 1 to the count
// gives the bytes at its place in uppercase hexadecimal, and 0 and any number past the count fail
// without a message and without touching LastErrorCode; the fingerprint is the RIPEMD-160 of the
// file. As the data file of a new key file: with fewer than 8 bytes the creation fails and the key
// file already there keeps its content; otherwise the new file holds exactly the keys asked for, and a
// second creation with the same texts and time writes the same bytes. After each input only the two
// files are in the scratch folder (no temporary file of a creation is left).

#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/ripemd160.h"
#include "fuzz/fuzz_support.h"
#include "keys/key_file.h"
#include "platform/errors.h"
#include "platform/hex.h"

namespace {

namespace fz = tessaro::fuzz;

constexpr uint32_t kKeySizes[] = {8, 16, 24, 56};
constexpr std::string_view kOldKeyFile = "an older key file";

// Checks key `number` of the file against its bytes.
void CheckKey(const std::string& path, std::string_view content, uint32_t number, uint32_t keySize) {
  tessaro::LastErrorCode = 12345;
  tessaro::SecretBuffer hex;
  const int ok = tessaro::GetKeyFilePassword(nullptr, path, number, &hex, keySize);
  if (number == 0 || uint64_t{number} * keySize > content.size()) {
    FUZZ_CHECK(!ok && tessaro::LastErrorCode == 12345);
    return;
  }
  FUZZ_CHECK(ok && tessaro::LastErrorCode == 0);
  const auto* key = reinterpret_cast<const uint8_t*>(content.data()) + uint64_t{number - 1} * keySize;
  FUZZ_CHECK(hex.view() == tessaro::BytesToHex(std::span(key, keySize)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t keySize = kKeySizes[data[0] % 4];
  const uint32_t number = data[1] | uint32_t{data[2]} << 8;
  const uint32_t createCount = data[3] * 5u + 1;
  const std::string_view content(reinterpret_cast<const char*>(data + 4), size - 4);

  const std::string& base = fz::ScratchFolder("key-file-fuzz");
  const std::string keys = base + "/input.key", made = base + "/made.key";
  fz::WriteBytes(keys, content);

  const uint64_t count = tessaro::KeyFileKeyCount(keys, keySize);
  FUZZ_CHECK(count == content.size() / keySize);
  for (uint64_t n : {uint64_t{0}, uint64_t{1}, count, count + 1, uint64_t{number}})
    CheckKey(keys, content, static_cast<uint32_t>(n), keySize);

  const auto fingerprint = tessaro::KeyFileFingerprint(keys);
  uint8_t digest[tessaro::kRmd160DigestSize];
  tessaro::Rmd160Buffer(reinterpret_cast<const uint8_t*>(content.data()), content.size(), digest);
  FUZZ_CHECK(fingerprint && *fingerprint == tessaro::BytesToHex(digest));

  fz::WriteBytes(made, kOldKeyFile);
  const int created = tessaro::CreateKeyFile(nullptr, nullptr, made, keys, "fuzz key", "fuzz iv", createCount);
  if (content.size() < 8) {
    FUZZ_CHECK(!created && fz::ReadBytes(made) == kOldKeyFile);
  } else {
    FUZZ_CHECK(created);
    const std::string first = fz::ReadBytes(made);
    FUZZ_CHECK(first.size() == uint64_t{createCount} * 8);
    FUZZ_CHECK(tessaro::KeyFileKeyCount(made, 8) == createCount);
    FUZZ_CHECK(tessaro::CreateKeyFile(nullptr, nullptr, made, keys, "fuzz key", "fuzz iv", createCount));
    FUZZ_CHECK(fz::ReadBytes(made) == first);
  }
  FUZZ_CHECK(fz::FolderContents(base) == (std::set<std::string>{"input.key", "made.key"}));
  fz::RemoveAllIn(base);
  return 0;
}
