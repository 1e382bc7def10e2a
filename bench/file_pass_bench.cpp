// The file-pass part of the cipher benchmark.

#include "bench/file_pass_bench.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/cipher_cases.h"
#include "crypto/file_cipher.h"
#include "platform/file.h"
#include "platform/hex.h"

namespace tessaro::bench {
namespace {

// A scratch folder removed with its files on every path.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the X's in place, hence the writable string. If it fails, path_ stays
    // empty, which tells the caller and the destructor that there is no folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes `size` bytes by repeating one 1 MiB pattern; the last write is cut to what is left, so
// 2.5 MiB goes out as 1, 1 and 0.5 MiB.
bool WriteInput(const std::string& path, size_t size) {
  File file;
  if (!file.Open(path, File::Mode::Create)) return false;
  std::vector<uint8_t> chunk(1 << 20);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t((i * 2654435761u) >> 21);
  for (size_t done = 0; done < size; done += chunk.size()) {
    if (!file.Write(chunk.data(), std::min(chunk.size(), size - done))) return false;
  }
  return true;
}

// Reads the input and writes it to the output with the passes' buffer size and no cipher: the ceiling
// that the file system sets for any pass.
int CopyFile(const std::string& from, const std::string& to, size_t bufferSize) {
  File input, output;
  // Returns 0 for failure and nonzero for success, the convention Seconds expects of every pass.
  if (!input.Open(from, File::Mode::Read) || !output.Open(to, File::Mode::Create)) return 0;
  std::vector<uint8_t> buffer(bufferSize);
  for (;;) {
    const ptrdiff_t got = input.Read(buffer.data(), buffer.size());
    if (got <= 0) return 1;
    if (!output.Write(buffer.data(), size_t(got))) return 0;
  }
}

// Returns the CPU time of one pass; time the thread spends blocked on the disk is not counted. A
// failure clears `ok` for good.
double Seconds(const std::function<int()>& pass, bool& ok) {
  const double start = ThreadSeconds();
  // pass() stands first so that short-circuiting cannot skip it once `ok` is false.
  ok = pass() != 0 && ok;
  return ThreadSeconds() - start;
}

}  // namespace

// Measures a plain copy first, then each single-DES and Blowfish case as a file pass next to the
// in-memory primitive. Three files in the scratch folder are reused throughout, and a failed pass
// ends the run with 1.
int RunFilePassBench(const FilePassBenchOptions& options) {
  ScratchFolder folder;
  if (folder.path().empty()) {
    std::fprintf(stderr, "cipher_bench: no scratch folder\n");
    return 1;
  }
  const std::string plain = folder.path() + "/plain", encrypted = folder.path() + "/encrypted",
                    decrypted = folder.path() + "/decrypted";
  if (!WriteInput(plain, options.fileBytes)) {
    std::fprintf(stderr, "cipher_bench: cannot write %s\n", plain.c_str());
    return 1;
  }
  std::printf("# file passes over %zu bytes (page cache warm), %zu-byte work buffer, %d samples\n", options.fileBytes,
              options.bufferSize, options.samples);

  Material m;
  // The file passes take key and IV as hexadecimal text, so the 56 bytes become 112 digits.
  const std::string keyHex = BytesToHex({m.key, 56});
  const std::string ivHex = BytesToHex({m.iv, 8});
  std::vector<uint8_t> memory(16u << 20);
  FilePassOptions passOptions;
  passOptions.bufferSize = options.bufferSize;

  {
    // This unmeasured copy creates the target and brings the input into the page cache before the
    // first sample.
    bool ok = CopyFile(plain, decrypted, options.bufferSize) != 0;
    std::vector<double> copySamples;
    for (int s = 0; s < options.samples; ++s) {
      // Bytes over seconds, in units of 10^6: 268435456 bytes in 0.5 s are 536.9 MB/s.
      copySamples.push_back(double(options.fileBytes) /
                            Seconds([&] { return CopyFile(plain, decrypted, options.bufferSize); }, ok) / 1e6);
    }
    std::printf("# copy without cipher, same buffer: %.1f MB/s (the file system's ceiling for every pass)\n",
                Median(copySamples));
  }

  for (const Case& c : kCases) {
    const std::string cipher = c.cipher;
    // Triple DES is left out, so 8 of the 16 cases run.
    if (cipher != "des" && cipher != "bf") continue;
    const CipherMode mode = c.cbc ? CipherMode::Cbc : CipherMode::Ecb;
    const CipherDirection direction = c.decrypt ? CipherDirection::Decrypt : CipherDirection::Encrypt;
    // Encryption reads `plain` and writes `encrypted`; the decryption row that follows in kCases
    // reads that file back, so its key, IV and mode match.
    const std::string& in = c.decrypt ? encrypted : plain;
    const std::string& out = c.decrypt ? decrypted : encrypted;
    auto pass = [&] {
      FilePassResult result;
      if (cipher == "bf") return bf(nullptr, in, out, keyHex, ivHex, mode, direction, result, passOptions);
      return des(nullptr, in, out, keyHex, ivHex, DesVariant::Des, mode, DesOrder::Ede, direction, result, passOptions);
    };
    uint8_t chain[8];
    std::memcpy(chain, m.iv, 8);
    // Default paths are used here, so --des-path and --bf-path do not affect this figure.
    const auto primitive = OurPass(c, m, chain, Paths{});

    // One pass first, unmeasured, so that the output file exists and every sample sees the same state.
    bool ok = pass() != 0;
    std::vector<double> passSamples, primitiveSamples;
    for (int s = 0; s < options.samples; ++s) {
      // Throughput in plaintext bytes, the file's size either way.
      passSamples.push_back(double(options.fileBytes) / Seconds(pass, ok) / 1e6);
      // Sampled in turn with the file pass, so that a change in the machine's load touches both
      // figures alike.
      primitiveSamples.push_back(
          Throughput([&] { primitive(memory.data(), memory.size()); }, memory.size(), options.primitiveSeconds));
    }
    if (!ok) {
      std::printf("# file pass %s %s failed\n", c.cipher, c.cbc ? "cbc" : "ecb");
      return 1;
    }
    const double passMbs = Median(passSamples), primitiveMbs = Median(primitiveSamples);
    // The ratio is the share of the primitive's speed that the file pass keeps: 180 against 200
    // MB/s prints 0.90.
    std::printf("file_pass cipher=%s mode=%s dir=%s mbs=%.1f primitive_mbs=%.1f ratio=%.2f\n", c.cipher,
                c.cbc ? "cbc" : "ecb", c.decrypt ? "dec" : "enc", passMbs, primitiveMbs, passMbs / primitiveMbs);
    std::fflush(stdout);
  }
  std::error_code ignored;
  // Checks the size left by the last decryption, not the contents. On an error file_size returns
  // the largest value of its type, so a missing file is reported here too.
  if (std::filesystem::file_size(decrypted, ignored) != options.fileBytes) {
    std::printf("# decrypted size differs from the input\n");
    return 1;
  }
  return 0;
}

}  // namespace tessaro::bench
