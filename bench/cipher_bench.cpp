// Throughput of the cipher primitives against OpenSSL 3 (EVP, legacy provider), single-threaded, in
// one process, on a 16 MiB buffer in memory. Each case alternates samples of ours and OpenSSL's and
// reports the medians, so that both see the same load on a shared machine.
//
//   cipher_bench [--samples N] [--min-seconds S] [--only des|des3-ede|des3-eee|bf] [--portable]
//
// --portable forces the portable DES path (no AVX-512) for ours. Lines starting with '#' are comments.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/openssl_peer.h"
#include "crypto/blowfish_bulk.h"
#include "crypto/des_bulk.h"

namespace tessaro::bench {
namespace {

constexpr size_t kBufferSize = 16u << 20;
constexpr size_t kBlocks = kBufferSize / 8;

struct Options {
  int samples = 5;
  double minimumSeconds = 0.25;
  std::string only;
  DesBulkPath desPath = DesBulkPath::Best;
};

// Keys and schedules of every cipher, made once.
struct Material {
  uint8_t key[56];
  uint8_t iv[8];
  DesKeySchedule k1, k2, k3;
  BlowfishSchedule bf;
  Material() {
    for (int i = 0; i < 56; ++i) key[i] = uint8_t(0x5A ^ (i * 37));
    for (int i = 0; i < 8; ++i) iv[i] = uint8_t(0xA5 ^ (i * 11));
    Des3SetKey3(key, k1, k2, k3);
    BfSetKey(key, 56, bf);
  }
};

struct Case {
  const char* cipher;  // as printed
  bool cbc;
  bool decrypt;
  const char* opensslName;
  size_t keyLength;
  bool comparable;  // OpenSSL computes the same function (three-key EEE has no OpenSSL twin)
};

const Case kCases[] = {
    {"des", false, false, "DES-ECB", 8, true},          {"des", false, true, "DES-ECB", 8, true},
    {"des", true, false, "DES-CBC", 8, true},           {"des", true, true, "DES-CBC", 8, true},
    {"des3-ede", false, false, "DES-EDE-ECB", 16, true}, {"des3-ede", false, true, "DES-EDE-ECB", 16, true},
    {"des3-ede", true, false, "DES-EDE-CBC", 16, true},  {"des3-ede", true, true, "DES-EDE-CBC", 16, true},
    {"des3-eee", false, false, "DES-EDE3-ECB", 24, false}, {"des3-eee", false, true, "DES-EDE3-ECB", 24, false},
    {"des3-eee", true, false, "DES-EDE3-CBC", 24, false},  {"des3-eee", true, true, "DES-EDE3-CBC", 24, false},
    {"bf", false, false, "BF-ECB", 56, true},            {"bf", false, true, "BF-ECB", 56, true},
    {"bf", true, false, "BF-CBC", 56, true},             {"bf", true, true, "BF-CBC", 56, true},
};

// Our pass over `size` bytes in place, carrying the CBC chaining value in `chain`.
std::function<void(uint8_t*, size_t)> OurPass(const Case& c, const Material& m, uint8_t* chain,
                                              DesBulkPath path) {
  const std::string cipher = c.cipher;
  if (cipher == "bf") {
    const BlowfishSchedule* k = &m.bf;
    if (!c.cbc) {
      if (c.decrypt) return [k](uint8_t* d, size_t n) { BfEcbDecryptBlocks(*k, d, d, n / 8); };
      return [k](uint8_t* d, size_t n) { BfEcbEncryptBlocks(*k, d, d, n / 8); };
    }
    if (c.decrypt) return [k, chain](uint8_t* d, size_t n) { BfCbcDecryptBlocks(*k, chain, d, d, n / 8); };
    return [k, chain](uint8_t* d, size_t n) { BfCbcEncryptBlocks(*k, chain, d, d, n / 8); };
  }
  DesCascade cascade;
  if (cipher == "des") cascade = c.decrypt ? DesDecryptCascade(m.k1) : DesEncryptCascade(m.k1);
  if (cipher == "des3-ede") cascade = c.decrypt ? Des3EdeDecryptCascade(m.k1, m.k2) : Des3EdeEncryptCascade(m.k1, m.k2);
  if (cipher == "des3-eee") {
    cascade = c.decrypt ? Des3EeeDecryptCascade(m.k1, m.k2, m.k3) : Des3EeeEncryptCascade(m.k1, m.k2, m.k3);
  }
  if (!c.cbc) return [cascade, path](uint8_t* d, size_t n) { DesEcbBlocks(cascade, d, d, n / 8, path); };
  if (c.decrypt) {
    return [cascade, chain, path](uint8_t* d, size_t n) { DesCbcDecryptBlocks(cascade, chain, d, d, n / 8, path); };
  }
  return [cascade, chain](uint8_t* d, size_t n) { DesCbcEncryptBlocks(cascade, chain, d, d, n / 8); };
}

// Checks on a small sample that ours and OpenSSL's give the same bytes, where they compute the same.
bool SameBytes(const Case& c, const Material& m, DesBulkPath path) {
  std::vector<uint8_t> ours(8 * 4096 + 8 * 300), theirs;
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = uint8_t(i * 131 + 7);
  theirs = ours;
  uint8_t chain[8];
  std::memcpy(chain, m.iv, 8);
  OurPass(c, m, chain, path)(ours.data(), ours.size());
  OpenSslCipher peer(c.opensslName, m.key, c.keyLength, m.iv, c.decrypt);
  return peer.ok() && peer.Process(theirs.data(), theirs.size()) && ours == theirs;
}

int Run(const Options& options) {
  if (!LoadOpenSslProviders()) {
    std::fprintf(stderr, "cipher_bench: OpenSSL's legacy provider is not available\n");
    return 1;
  }
  std::printf("# buffer %zu bytes, %d samples per figure (medians), des path %s\n", kBufferSize, options.samples,
              options.desPath == DesBulkPath::Portable
                  ? "portable"
                  : (DesBulkPathSupported(DesBulkPath::Avx512Bitslice) ? "avx512-bitslice" : "portable"));
  Material m;
  std::vector<uint8_t> buffer(kBufferSize);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i * 2654435761u >> 24);

  for (const Case& c : kCases) {
    if (!options.only.empty() && options.only != c.cipher) continue;
    if (c.comparable && !SameBytes(c, m, options.desPath)) {
      std::printf("# MISMATCH: cipher=%s mode=%s dir=%s differs from %s\n", c.cipher, c.cbc ? "cbc" : "ecb",
                  c.decrypt ? "dec" : "enc", c.opensslName);
    }
    uint8_t chain[8];
    std::memcpy(chain, m.iv, 8);
    const auto ours = OurPass(c, m, chain, options.desPath);
    OpenSslCipher peer(c.opensslName, m.key, c.keyLength, m.iv, c.decrypt);
    if (!peer.ok()) {
      std::printf("# OpenSSL has no %s\n", c.opensslName);
      continue;
    }
    std::vector<double> ourSamples, theirSamples;
    for (int s = 0; s < options.samples; ++s) {
      ourSamples.push_back(Throughput([&] { ours(buffer.data(), buffer.size()); }, kBufferSize, options.minimumSeconds));
      theirSamples.push_back(
          Throughput([&] { peer.Process(buffer.data(), buffer.size()); }, kBufferSize, options.minimumSeconds));
    }
    const double ourMbs = Median(ourSamples), theirMbs = Median(theirSamples);
    std::printf("cipher=%s mode=%s dir=%s ours_mbs=%.1f openssl_mbs=%.1f ratio=%.2f\n", c.cipher,
                c.cbc ? "cbc" : "ecb", c.decrypt ? "dec" : "enc", ourMbs, theirMbs, ourMbs / theirMbs);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace tessaro::bench

int main(int argc, char** argv) {
  tessaro::bench::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--samples" && i + 1 < argc) {
      options.samples = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--min-seconds" && i + 1 < argc) {
      options.minimumSeconds = std::atof(argv[++i]);
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (arg == "--portable") {
      options.desPath = tessaro::DesBulkPath::Portable;
    } else {
      std::fprintf(stderr,
                   "usage: cipher_bench [--samples N] [--min-seconds S] [--only des|des3-ede|des3-eee|bf] "
                   "[--portable]\n");
      return 2;
    }
  }
  return tessaro::bench::Run(options);
}
