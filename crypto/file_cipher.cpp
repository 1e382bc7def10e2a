// des() and bf(): the cipher stream for the variant, mode and direction between two files.

#include "crypto/file_cipher.h"

#include "crypto/cipher_stream.h"
#include "crypto/file_pass.h"

namespace tessaro {

// The order matters only for Triple DES: Ede uses two 8-byte keys, Eee three. The legacy variants
// ignore it.
size_t DesKeyLength(DesVariant variant, DesOrder order) {
  switch (variant) {
    case DesVariant::Des:
    case DesVariant::LegacyDes1: return 8;
    case DesVariant::TripleDes: return order == DesOrder::Eee ? 24 : 16;
    case DesVariant::LegacyDes2: return 16;
    case DesVariant::LegacyDes3: return 24;
  }
  // Reached only by a value that is no enumerator, such as 3, which then gets the single DES
  // length.
  return 8;
}

int des(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
        std::string_view ivHex, DesVariant variant, CipherMode mode, DesOrder order, CipherDirection direction,
        FilePassResult& result, const FilePassOptions& options) {
  // The work buffer may have failed to allocate; Run checks stream.ready() after it has opened
  // both files, so a file error is reported first.
  const auto stream = CipherStream::ForDes(keyHex, ivHex, variant, mode, order, direction, options.bufferSize);
  const file_pass::Setup setup{owner, "des()", true, inputPath, outputPath, options};
  return file_pass::Run(setup, *stream, result);
}

int bf(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
       std::string_view ivHex, CipherMode mode, CipherDirection direction, FilePassResult& result,
       const FilePassOptions& options) {
  const auto stream = CipherStream::ForBlowfish(keyHex, ivHex, mode, direction, options.bufferSize);
  // Setup keeps references to the paths and options, so it must not outlive this call.
  const file_pass::Setup setup{owner, "bf()", false, inputPath, outputPath, options};
  return file_pass::Run(setup, *stream, result);
}

}  // namespace tessaro
