// RIPEMD-160: the compression function and padding as published by its designers.

#include "crypto/ripemd160.h"

#include <bit>
#include <cstring>

#include "crypto/byte_order.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "resources/message_ids.h"

namespace tessaro {

namespace {

// Message word and rotation for each of the 80 steps, left line then right line.
constexpr uint8_t kLeftWord[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                                   10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                                   2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                                   14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// The word order of the right line differs from the left from the first step on: step 0 takes word
// 5 here and word 0 there. Within each group of 16 entries every word appears once.
constexpr uint8_t kRightWord[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
                                    0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
                                    11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
                                    9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
// Indexed by step like the word tables; entry j belongs to the word at entry j of the same line.
constexpr uint8_t kLeftRotation[80] = {11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                                       11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                                       14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                                       8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kRightRotation[80] = {8,  9,  9,  11, 13, 15, 15, 5, 7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                                        12, 8,  9,  11, 7,  7,  12, 7, 6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                                        12, 13, 5,  14, 13, 13, 7,  5, 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                                        12, 5,  15, 8,  8,  5,  12, 9, 12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
// One additive constant per round of 16 steps, indexed by j / 16.
constexpr uint32_t kLeftConstant[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
// The zero stands last here and first on the left. Both go with function 0, which the right line
// reaches in round 4 and the left in round 0.
constexpr uint32_t kRightConstant[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The five boolean functions; the left line uses them in order, the right line in reverse.
inline uint32_t BooleanFunction(int which, uint32_t x, uint32_t y, uint32_t z) {
  // Cases 1 and 3 are bitwise selections: in case 1 x picks y or z, in case 3 z picks x or y.
  switch (which) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
  }
}

}  // namespace

// Must come before the first compression, since Rmd160State has no initial values of its own.
void Rmd160Init(Rmd160State& state) {
  state.h[0] = 0x67452301;
  state.h[1] = 0xEFCDAB89;
  state.h[2] = 0x98BADCFE;
  state.h[3] = 0x10325476;
  state.h[4] = 0xC3D2E1F0;
}

// Runs two independent lines of 80 steps from the same chaining words and folds both into the
// state at the end. The block words are only read, so a caller can reuse its array.
void Rmd160Compress(Rmd160State& state, const uint32_t block[16]) {
  uint32_t al = state.h[0], bl = state.h[1], cl = state.h[2], dl = state.h[3], el = state.h[4];
  uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
  for (int j = 0; j < 80; ++j) {
    const int round = j / 16;
    // Computed before the registers shift, because it needs all five old values. Sums wrap modulo
    // 2^32, as the algorithm requires.
    uint32_t t = std::rotl(al + BooleanFunction(round, bl, cl, dl) + block[kLeftWord[j]] + kLeftConstant[round],
                           kLeftRotation[j]) +
                 el;
    // The shift runs from al backwards so that each register is read before it is overwritten;
    // another order would lose a value.
    al = el;
    el = dl;
    dl = std::rotl(cl, 10);
    cl = bl;
    bl = t;
    // The right line takes the functions in reverse: step 0 uses function 4 and step 79 function
    // 0.
    t = std::rotl(ar + BooleanFunction(4 - round, br, cr, dr) + block[kRightWord[j]] + kRightConstant[round],
                  kRightRotation[j]) +
        er;
    ar = er;
    er = dr;
    dr = std::rotl(cr, 10);
    cr = br;
    br = t;
  }
  // Each new word adds an old chaining word and one register of each line, all at shifted
  // positions. The new h[0] waits in t because the old h[0] is still needed for h[4].
  const uint32_t t = state.h[1] + cl + dr;
  state.h[1] = state.h[2] + dl + er;
  state.h[2] = state.h[3] + el + ar;
  state.h[3] = state.h[4] + al + br;
  state.h[4] = state.h[0] + bl + cr;
  state.h[0] = t;
}

// Call once, after all whole blocks went through Rmd160Compress; the state is then ready for
// Rmd160Digest.
void Rmd160Finish(Rmd160State& state, const uint8_t* tail, uint32_t lengthLow, uint32_t lengthHigh) {
  uint8_t last[128] = {};
  const uint32_t tailLength = lengthLow & 63;
  // An empty tail may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (tailLength > 0) std::memcpy(last, tail, tailLength);
  // The marker always fits, as the tail has at most 63 bytes. A tail of 55 puts it at 55 and the
  // length at 56, in one block; a tail of 56 leaves only 7 bytes, so the length moves to offset
  // 120.
  last[tailLength] = 0x80;
  // The length in bits needs a second block when fewer than 8 bytes are left after the 0x80.
  const size_t total = tailLength < 56 ? 64 : 128;
  StoreLittleEndian32(last + total - 8, lengthLow << 3);
  // The shift to bits pushes the top three bits out of the low word, and they are carried here:
  // 0x20000000 bytes give a low word of 0 and a high word of 1.
  StoreLittleEndian32(last + total - 4, (lengthHigh << 3) | (lengthLow >> 29));
  uint32_t words[16];
  for (size_t offset = 0; offset < total; offset += 64) {
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian32(last + offset + 4 * i);
    Rmd160Compress(state, words);
  }
}

void Rmd160Digest(const Rmd160State& state, uint8_t digest[kRmd160DigestSize]) {
  for (int i = 0; i < 5; ++i) StoreLittleEndian32(digest + 4 * i, state.h[i]);
}

namespace {

// Feeds whole blocks of `data` and returns how many bytes were consumed.
size_t CompressBlocks(Rmd160State& state, const uint8_t* data, size_t count) {
  uint32_t words[16];
  size_t offset = 0;
  // Stops before a partial block, so 100 bytes give a return value of 64 and the caller keeps the
  // other 36.
  for (; offset + 64 <= count; offset += 64) {
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian32(data + offset + 4 * i);
    Rmd160Compress(state, words);
  }
  return offset;
}

}  // namespace

void Rmd160Buffer(const uint8_t* data, size_t count, uint8_t digest[kRmd160DigestSize]) {
  Rmd160State state;
  Rmd160Init(state);
  const size_t consumed = CompressBlocks(state, data, count);
  const uint64_t length = count;
  // The tail length is not passed on: Rmd160Finish derives it from the low six bits of the length,
  // which equal count - consumed.
  Rmd160Finish(state, data + consumed, uint32_t(length), uint32_t(length >> 32));
  Rmd160Digest(state, digest);
}

int Rmd160File(const std::string& path, uint8_t digest[kRmd160DigestSize]) {
  File file;
  if (!file.Open(path, File::Mode::Read)) {
    LastErrorCode = kMsgOpenRead;
    return 0;
  }
  Rmd160State state;
  Rmd160Init(state);
  // The chunk plus a carried partial block: 1,024 is a multiple of 64, so only the file's end leaves one.
  uint8_t chunk[1024];
  uint64_t length = 0;
  size_t pending = 0;
  for (;;) {
    // At most 63 bytes are ever pending, so at least 961 bytes are requested and a result of 0
    // cannot come from a full chunk.
    const ptrdiff_t got = file.Read(chunk + pending, sizeof chunk - pending);
    if (got <= 0) break;
    length += uint64_t(got);
    const size_t available = pending + size_t(got);
    const size_t consumed = CompressBlocks(state, chunk, available);
    pending = available - consumed;
    // Moves the remainder to the front, where the next read appends to it and Rmd160Finish expects
    // the tail. In a 100-byte file, 64 bytes are compressed and 36 move down.
    std::memmove(chunk, chunk + consumed, pending);
  }
  Rmd160Finish(state, chunk, uint32_t(length), uint32_t(length >> 32));
  Rmd160Digest(state, digest);
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
