// compression_bench: the compression stage on two kinds of text, on machine code and on random bytes.
//   deflate: zip against one zlib level-6 stream of the same input (the size the user's ratio is
//            based on): output size and CPU time of the process (zip uses several threads);
//   inflate: unzip with each inflater of this build on zip's output: CPU time, and the ratio of
//            ISA-L's to zlib's.
// Samples alternate between the sides; figures are medians.
//
//   compression_bench [--mib N] [--samples N]     (defaults: 32 MiB of each kind, 5 samples)

#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/compression.h"
#include "bench/bench_timing.h"

namespace {

using namespace tessaro;

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Text of words from a small vocabulary, the kind of input deflate shrinks to about a third.
std::string Text(size_t n) {
  std::mt19937 gen(1);
  std::vector<std::string> words;
  for (int i = 0; i < 4000; ++i) {
    std::string w;
    for (int k = 2 + static_cast<int>(gen() % 8); k > 0; --k) w += static_cast<char>('a' + gen() % 26);
    words.push_back(w);
  }
  std::string s;
  s.reserve(n + 16);
  while (s.size() < n) s += words[gen() % words.size()] + (gen() % 12 == 0 ? ".\n" : " ");
  s.resize(n);
  return s;
}

// Text of words made of a few syllables, as in the engine benchmark's corpus: its many short repeats
// are where zlib's lazy matching over long hash chains gains most over a faster encoder.
std::string Syllables(size_t n) {
  static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo",
                                          "ze", "da", "fe", "gu", "hi", "jo", "pe", "qua"};
  std::mt19937 gen(3);
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string w;
    for (int k = 1 + static_cast<int>(gen() % 4); k > 0; --k) w += syllables[gen() % 16];
    words.push_back(w);
  }
  std::string s;
  s.reserve(n + 64);
  while (s.size() < n) {
    for (int k = 5 + static_cast<int>(gen() % 10); k > 0; --k) s += words[gen() % words.size()] + ' ';
    s.back() = '.';
    s += '\n';
  }
  s.resize(n);
  return s;
}

// Machine code and its tables: this program's own executable, repeated as often as it takes.
std::string Binary(size_t n) {
  std::string self;
  if (FILE* f = std::fopen("/proc/self/exe", "rb")) {
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) self.append(buf, got);
    std::fclose(f);
  }
  if (self.empty()) return {};
  std::string s;
  while (s.size() < n) s += self;
  s.resize(n);
  return s;
}

std::string Random(size_t n) {
  std::mt19937_64 gen(2);
  std::string s(n, '\0');
  for (size_t i = 0; i + 8 <= n; i += 8) {
    const uint64_t v = gen();
    std::memcpy(&s[i], &v, 8);
  }
  return s;
}

void WriteFile(const std::string& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "compression_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// One zlib gzip stream at level 6 in memory; returns its size.
size_t ZlibLevel6Size(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> out(1 << 20);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  size_t total = 0;
  int rc;
  do {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&z, Z_FINISH);
    total += out.size() - z.avail_out;
  } while (rc == Z_OK);
  deflateEnd(&z);
  return total;
}

template <typename F>
double CpuSecondsOf(F f) {
  const double start = ProcessSeconds();
  f();
  return ProcessSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  size_t mib = 32;
  int samples = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mib") == 0) mib = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--samples") == 0) samples = std::atoi(argv[i + 1]);
  }
  char folder[] = "/tmp/tessaro-compression-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string dir = folder;
  std::printf("compression stage, %zu MiB of each kind, medians of %d alternating samples, CPU seconds\n", mib,
              samples);
  bool ok = true;
  const struct {
    const char* name;
    std::string (*make)(size_t);
  } kinds[] = {{"text", Text}, {"syllables", Syllables}, {"binary", Binary}, {"random", Random}};
  for (const auto& [kind, make] : kinds) {
    const std::string data = make(mib << 20);
    const std::string src = dir + "/" + kind, gz = src + ".gz", out = src + ".out";
    WriteFile(src, data);
    std::vector<double> ours, zlib6, inflateZlib, inflateIsal;
    size_t zlibSize = 0;
    for (int s = 0; s < samples; ++s) {
      ours.push_back(CpuSecondsOf([&] { ok &= zip(nullptr, src, gz, nullptr) == 1; }));
      zlib6.push_back(CpuSecondsOf([&] { zlibSize = ZlibLevel6Size(data); }));
      inflateZlib.push_back(CpuSecondsOf([&] { ok &= unzipWith(Inflater::Zlib, nullptr, gz, out, nullptr) == 1; }));
      if (InflaterAvailable(Inflater::Isal)) {
        inflateIsal.push_back(CpuSecondsOf([&] { ok &= unzipWith(Inflater::Isal, nullptr, gz, out, nullptr) == 1; }));
      }
    }
    const double oursSize = double(std::filesystem::file_size(gz));
    std::printf(
        "%-9s deflate: zip %6.3f s, %11.0f bytes | zlib -6 stream %6.3f s, %11zu bytes | size %+.2f %%, CPU x%.2f\n",
        kind, bench::Median(ours), oursSize, bench::Median(zlib6), zlibSize, 100.0 * (oursSize / double(zlibSize) - 1),
        bench::Median(ours) / bench::Median(zlib6));
    if (inflateIsal.empty()) {
      std::printf("%-9s inflate: zlib %6.3f s (no ISA-L in this build)\n", kind, bench::Median(inflateZlib));
    } else {
      std::printf("%-9s inflate: zlib %6.3f s | ISA-L %6.3f s | ISA-L/zlib %.2f\n", kind, bench::Median(inflateZlib),
                  bench::Median(inflateIsal), bench::Median(inflateIsal) / bench::Median(inflateZlib));
    }
    std::filesystem::remove(src);
    std::filesystem::remove(gz);
    std::filesystem::remove(out);
  }
  std::filesystem::remove_all(dir);
  if (!ok) std::fprintf(stderr, "compression_bench: a zip or unzip failed\n");
  return ok ? 0 : 1;
}
