// Throughput of the cipher primitives against OpenSSL 3 (EVP, legacy provider), single-threaded, in
// one process, on a 16 MiB buffer in memory. Each case alternates samples of ours and OpenSSL's and
// reports the medians, so that both see the same load on a shared machine; time is the thread's CPU
// time.
//
//   cipher_bench [--samples N] [--min-seconds S] [--only des|des3-ede|des3-eee|bf]
//                [--des-path best|portable|avx2|avx512] [--bf-path best|portable|avx2|vbmi]
//                [--file-pass] [--file-mib N] [--file-buffer BYTES] [--no-primitives]
//
// --des-path and --bf-path choose our DES and Blowfish paths for blocks that are independent
// (default: the best the processor has). --file-pass adds the des() and bf()
// passes over a 256 MiB file (--file-mib to change it), compared with the in-memory primitive.
// Lines starting with '#' are comments.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/cipher_cases.h"
#include "bench/file_pass_bench.h"
#include "bench/openssl_peer.h"
#include "crypto/blowfish_bulk.h"
#include "crypto/des_bulk.h"

namespace tessaro::bench {
namespace {

// Times each DES, triple-DES and Blowfish case from kCases over one in-memory buffer, ours against
// an OpenSSL cipher object, and prints a line per case. main turns the arguments into Options and
// hands them to Run, which checks the provider and the chosen paths before it builds anything that
// needs them. For each case Run first compares the output bytes of both sides on a small sample,
// then alternates timed samples and prints the medians and their ratio. The file passes come last
// and decide the exit status when they are requested.
constexpr size_t kBufferSize = 16u << 20;
constexpr size_t kBlocks = kBufferSize / 8;

// Defaults hold for options not given. The file passes take their sample count from `file`, so
// --samples changes only the in-memory figures.
struct Options {
  int samples = 5;
  double minimumSeconds = 0.25;
  std::string only;
  Paths paths;
  bool primitives = true;
  bool filePass = false;
  FilePassBenchOptions file;
};

// Checks on a small sample that ours and OpenSSL's give the same bytes, where they compute the same.
bool SameBytes(const Case& c, const Material& m, const Paths& paths) {
  // The sample is 4396 blocks (35168 bytes), 300 more than 4096, so a path that works in batches
  // of 8 or more blocks must also handle a remainder.
  std::vector<uint8_t> ours(8 * 4096 + 8 * 300), theirs;
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = uint8_t(i * 131 + 7);
  theirs = ours;
  uint8_t chain[8];
  // Our pass updates the chaining value in place, so it gets a copy; m.iv stays intact for the
  // peer, which must start from the same value.
  std::memcpy(chain, m.iv, 8);
  OurPass(c, m, chain, paths)(ours.data(), ours.size());
  OpenSslCipher peer(c.opensslName, m.key, c.keyLength, m.iv, c.decrypt);
  return peer.ok() && peer.Process(theirs.data(), theirs.size()) && ours == theirs;
}

// Gives the label for the header line. Best is resolved here by testing support, AVX-512 before
// AVX2, so the label is right only while the library's own choice follows the same order.
const char* DesPathName(DesBulkPath path) {
  switch (path) {
    case DesBulkPath::Portable: return "portable";
    case DesBulkPath::Avx512Bitslice: return "avx512-bitslice";
    case DesBulkPath::Avx2Bitslice: return "avx2-bitslice";
    case DesBulkPath::Best: break;
  }
  if (DesBulkPathSupported(DesBulkPath::Avx512Bitslice)) return "avx512-bitslice (best)";
  if (DesBulkPathSupported(DesBulkPath::Avx2Bitslice)) return "avx2-bitslice (best)";
  return "portable (best)";
}

// Works as DesPathName does, with VBMI tested before AVX2. Keep both in step with the bulk code
// when a path is added.
const char* BfPathName(BfBulkPath path) {
  switch (path) {
    case BfBulkPath::Portable: return "portable";
    case BfBulkPath::Avx512Vbmi: return "vbmi-byteslice";
    case BfBulkPath::Avx2Gather: return "avx2-gather";
    case BfBulkPath::Best: break;
  }
  if (BfBulkPathSupported(BfBulkPath::Avx512Vbmi)) return "vbmi-byteslice (best)";
  if (BfBulkPathSupported(BfBulkPath::Avx2Gather)) return "avx2-gather (best)";
  return "portable (best)";
}

int Run(const Options& options) {
  // OpenSSL 3 keeps single DES and Blowfish in the legacy provider, so the providers must be
  // loaded before the first OpenSslCipher is made.
  if (!LoadOpenSslProviders()) {
    std::fprintf(stderr, "cipher_bench: OpenSSL's legacy provider is not available\n");
    return 1;
  }
  // Both paths are checked before any case runs, so an instruction set the processor lacks ends in
  // a message and status 1.
  if (!DesBulkPathSupported(options.paths.des)) {
    std::fprintf(stderr, "cipher_bench: this processor cannot run that DES path\n");
    return 1;
  }
  if (!BfBulkPathSupported(options.paths.bf)) {
    std::fprintf(stderr, "cipher_bench: this processor cannot run that Blowfish path\n");
    return 1;
  }
  std::printf("# buffer %zu bytes, %d samples per figure (medians), des path %s, bf path %s\n", kBufferSize,
              options.samples, DesPathName(options.paths.des), BfPathName(options.paths.bf));
  Material m;
  std::vector<uint8_t> buffer(kBufferSize);
  // Keeps bits 24 to 31 of the product: index 1 gives 0x9E, index 2 gives 0x3C.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i * 2654435761u >> 24);

  for (const Case& c : kCases) {
    // Leaves the loop rather than the function, so that --no-primitives still reaches the file
    // passes below.
    if (!options.primitives) break;
    if (!options.only.empty() && options.only != c.cipher) continue;
    // A mismatch is reported as a '#' line only; the case is still timed and the exit status does
    // not change.
    if (c.comparable && !SameBytes(c, m, options.paths)) {
      std::printf("# MISMATCH: cipher=%s mode=%s dir=%s differs from %s\n", c.cipher, c.cbc ? "cbc" : "ecb",
                  c.decrypt ? "dec" : "enc", c.opensslName);
    }
    // `ours` keeps a pointer to this array, so it must live as long as the samples run. The
    // chaining value carries on from pass to pass.
    uint8_t chain[8];
    std::memcpy(chain, m.iv, 8);
    const auto ours = OurPass(c, m, chain, options.paths);
    OpenSslCipher peer(c.opensslName, m.key, c.keyLength, m.iv, c.decrypt);
    if (!peer.ok()) {
      std::printf("# OpenSSL has no %s\n", c.opensslName);
      continue;
    }
    std::vector<double> ourSamples, theirSamples;
    // With the defaults a case takes at least 5 x 2 x 0.25 = 2.5 seconds of CPU time, so all 16
    // take at least 40.
    for (int s = 0; s < options.samples; ++s) {
      // Both sides work in place on the same buffer, each pass on the output of the one before;
      // only speed matters here, since SameBytes has already compared the results.
      ourSamples.push_back(
          Throughput([&] { ours(buffer.data(), buffer.size()); }, kBufferSize, options.minimumSeconds));
      theirSamples.push_back(
          Throughput([&] { peer.Process(buffer.data(), buffer.size()); }, kBufferSize, options.minimumSeconds));
    }
    const double ourMbs = Median(ourSamples), theirMbs = Median(theirSamples);
    // A ratio above 1 means ours is faster: 300 against 150 MB/s prints 2.00.
    std::printf("cipher=%s mode=%s dir=%s ours_mbs=%.1f openssl_mbs=%.1f ratio=%.2f\n", c.cipher, c.cbc ? "cbc" : "ecb",
                c.decrypt ? "dec" : "enc", ourMbs, theirMbs, ourMbs / theirMbs);
    std::fflush(stdout);
  }
  return options.filePass ? RunFilePassBench(options.file) : 0;
}

}  // namespace
}  // namespace tessaro::bench

int main(int argc, char** argv) {
  tessaro::bench::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value matches only when another argument follows; a trailing
    // --samples falls through to the usage text and status 2.
    if (arg == "--samples" && i + 1 < argc) {
      options.samples = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--min-seconds" && i + 1 < argc) {
      // Zero, or text that is not a number, still gives one pass per sample, because Throughput
      // tests the time after the pass.
      options.minimumSeconds = std::atof(argv[++i]);
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (arg == "--des-path" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name == "portable") {
        options.paths.des = tessaro::DesBulkPath::Portable;
      } else if (name == "avx2") {
        options.paths.des = tessaro::DesBulkPath::Avx2Bitslice;
      } else if (name == "avx512") {
        options.paths.des = tessaro::DesBulkPath::Avx512Bitslice;
      } else if (name != "best") {
        std::fprintf(stderr, "cipher_bench: unknown DES path %s\n", name.c_str());
        return 2;
      }
    } else if (arg == "--bf-path" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name == "portable") {
        options.paths.bf = tessaro::BfBulkPath::Portable;
      } else if (name == "avx2") {
        options.paths.bf = tessaro::BfBulkPath::Avx2Gather;
      } else if (name == "vbmi") {
        options.paths.bf = tessaro::BfBulkPath::Avx512Vbmi;
      } else if (name != "best") {
        std::fprintf(stderr, "cipher_bench: unknown Blowfish path %s\n", name.c_str());
        return 2;
      }
    } else if (arg == "--file-pass") {
      options.filePass = true;
    } else if (arg == "--file-mib" && i + 1 < argc) {
      // The conversion to size_t comes before the shift, because 2048 MiB would already overflow
      // an int.
      options.file.fileBytes = size_t(std::max(1, std::atoi(argv[++i]))) << 20;
    } else if (arg == "--file-buffer" && i + 1 < argc) {
      options.file.bufferSize = size_t(std::max(2048, std::atoi(argv[++i])));
    } else if (arg == "--no-primitives") {
      options.primitives = false;
    } else {
      std::fprintf(stderr,
                   "usage: cipher_bench [--samples N] [--min-seconds S] [--only des|des3-ede|des3-eee|bf] "
                   "[--des-path best|portable|avx2|avx512] [--bf-path best|portable|avx2|vbmi] [--file-pass] "
                   "[--file-mib N] [--file-buffer BYTES] [--no-primitives]\n");
      return 2;
    }
  }
  return tessaro::bench::Run(options);
}
