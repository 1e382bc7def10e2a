#pragma once
// Internal to the file cipher passes: the file loop that des() and bf() share. It reads the input in
// buffers, runs them through the cipher stream and writes what the stream gives.

#include <string>
#include <string_view>

#include "crypto/cipher_stream.h"
#include "crypto/file_cipher.h"

namespace tessaro::file_pass {

struct Setup {
  UiSink* owner;
  std::string_view caption;  // "des()" or "bf()"
  bool logFailures;          // des() logs and shows, bf() only shows
  const std::string& inputPath;
  const std::string& outputPath;
  const FilePassOptions& options;
};

int Run(const Setup& setup, CipherStream& stream, FilePassResult& result);

}  // namespace tessaro::file_pass
