#pragma once
// Internal to the file cipher passes: the stream loop that des() and bf() share. It reads the input in
// buffers, hands whole blocks to the cipher, writes the encrypted stream's blocks and trailer byte (or
// strips them when decrypting), and keeps the plaintext's CRC-32 and length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/file_cipher.h"

namespace tessaro::file_pass {

// Enciphers or deciphers `blocks` 8-byte blocks in place, keeping its chaining value between calls.
struct BufferCipher {
  void* state;
  void (*process)(void* state, uint8_t* data, size_t blocks);
};

struct Setup {
  UiSink* owner;
  std::string_view caption;  // "des()" or "bf()"
  bool logFailures;          // des() logs and shows, bf() only shows
  const std::string& inputPath;
  const std::string& outputPath;
  CipherDirection direction;
  const FilePassOptions& options;
};

int Run(const Setup& setup, BufferCipher cipher, FilePassResult& result);

}  // namespace tessaro::file_pass
