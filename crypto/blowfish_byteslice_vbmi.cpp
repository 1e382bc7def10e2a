// Byte-sliced Blowfish with AVX-512 VBMI: 128 blocks at once, as two groups of 64 blocks, each group
// held as eight byte planes (plane k holds byte k of every block of the group).
//
// An S-box lookup for 64 blocks is, for each of the four bytes of the entry, four vpermb from the
// 64-byte pieces of that byte's table (BlowfishBulkKey::sboxBytes), each merged under a mask made
// from the top two bits of the index. The 32-bit additions of F run on the byte planes, the carry out
// of each byte taken from the top bits of the operands and the sum (one vpternlog) into a mask that
// adds it to the next byte. The two groups are independent, so one's lookups overlap the other's
// arithmetic.
//
// Only the functions after the target pragma use AVX-512; the dispatcher calls them only when the
// processor has it. Everything included is included before the pragma so that no shared inline code
// is compiled for AVX-512.

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish_vector.h"

namespace tessaro::blowfish_detail {

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
// GCC 12's AVX-512 intrinsics pass a self-initialised "undefined" vector as the unused merge source,
// which its own -Wuninitialized reports once they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

constexpr int kGroups = 2;

// A 32-bit word of 64 blocks: byte planes, [0] the lowest.
struct Word {
  __m512i b[4];
};

// The top two bits of 64 indices into a byte table of 256 entries, which pick its 64-byte piece.
struct Quarter {
  __mmask64 bit6, bit7, both;
};

inline Quarter QuarterOf(__m512i index) {
  const __mmask64 bit6 = _mm512_movepi8_mask(_mm512_add_epi8(index, index));
  const __mmask64 bit7 = _mm512_movepi8_mask(index);
  return {bit6, bit7, _kand_mask64(bit6, bit7)};
}

// 64 lookups of one byte table. Each later piece overwrites the earlier ones where its mask is set:
// piece 1 where bit 6 is, piece 2 where bit 7 is (over piece 0 or 1), piece 3 where both are.
inline __m512i LookupByte(const uint8_t* table, __m512i index, const Quarter& q) {
  __m512i t = _mm512_permutexvar_epi8(index, _mm512_load_si512(table));
  t = _mm512_mask_permutexvar_epi8(t, q.bit6, index, _mm512_load_si512(table + 64));
  t = _mm512_mask_permutexvar_epi8(t, q.bit7, index, _mm512_load_si512(table + 128));
  return _mm512_mask_permutexvar_epi8(t, q.both, index, _mm512_load_si512(table + 192));
}

inline Word Lookup(const uint8_t (&box)[4][256], __m512i index) {
  const Quarter q = QuarterOf(index);
  return {{LookupByte(box[0], index, q), LookupByte(box[1], index, q), LookupByte(box[2], index, q),
           LookupByte(box[3], index, q)}};
}

// The top bit of each byte of the result is the carry out of a + b (with any carry in) that gave s.
inline __mmask64 CarryOut(__m512i a, __m512i b, __m512i s) {
  // (a & b) | ((a | b) & ~s)
  return _mm512_movepi8_mask(_mm512_ternarylogic_epi32(a, b, s, 0xD4));
}

inline Word Add(const Word& a, const Word& b) {
  Word s;
  const __m512i minusOne = _mm512_set1_epi8(-1);
  s.b[0] = _mm512_add_epi8(a.b[0], b.b[0]);
  // Without a carry in, the sum wrapped where it is below an operand: one compare.
  __mmask64 carry = _mm512_cmplt_epu8_mask(s.b[0], a.b[0]);
  for (int j = 1; j < 4; ++j) {
    s.b[j] = _mm512_add_epi8(a.b[j], b.b[j]);
    s.b[j] = _mm512_mask_sub_epi8(s.b[j], carry, s.b[j], minusOne);
    if (j < 3) carry = CarryOut(a.b[j], b.b[j], s.b[j]);
  }
  return s;
}

// y ^= F(x) ^ p, with p given as four bytes each repeated across a 32-bit word.
inline void Round(const BlowfishBulkKey& key, const Word& x, Word& y, const uint32_t* p) {
  Word f = Add(Lookup(key.sboxBytes[0], x.b[3]), Lookup(key.sboxBytes[1], x.b[2]));
  const Word c = Lookup(key.sboxBytes[2], x.b[1]);
  for (int j = 0; j < 4; ++j) f.b[j] = _mm512_xor_si512(f.b[j], c.b[j]);
  f = Add(f, Lookup(key.sboxBytes[3], x.b[0]));
  for (int j = 0; j < 4; ++j) {
    y.b[j] = _mm512_ternarylogic_epi32(y.b[j], f.b[j], _mm512_set1_epi32(int(p[j])), 0x96);
  }
}

// An 8 x 8 transpose of 64-bit elements across v[0..7]; its own inverse.
inline void TransposeQwords(__m512i (&v)[8]) {
  __m512i t[8], u[8];
  for (int i = 0; i < 4; ++i) {
    t[2 * i] = _mm512_unpacklo_epi64(v[2 * i], v[2 * i + 1]);
    t[2 * i + 1] = _mm512_unpackhi_epi64(v[2 * i], v[2 * i + 1]);
  }
  // u: pairs of rows (0,1) and (2,3), then (4,5) and (6,7), even and odd columns split.
  u[0] = _mm512_shuffle_i64x2(t[0], t[2], 0x88);
  u[1] = _mm512_shuffle_i64x2(t[0], t[2], 0xDD);
  u[2] = _mm512_shuffle_i64x2(t[1], t[3], 0x88);
  u[3] = _mm512_shuffle_i64x2(t[1], t[3], 0xDD);
  u[4] = _mm512_shuffle_i64x2(t[4], t[6], 0x88);
  u[5] = _mm512_shuffle_i64x2(t[4], t[6], 0xDD);
  u[6] = _mm512_shuffle_i64x2(t[5], t[7], 0x88);
  u[7] = _mm512_shuffle_i64x2(t[5], t[7], 0xDD);
  v[0] = _mm512_shuffle_i64x2(u[0], u[4], 0x88);
  v[4] = _mm512_shuffle_i64x2(u[0], u[4], 0xDD);
  v[1] = _mm512_shuffle_i64x2(u[2], u[6], 0x88);
  v[5] = _mm512_shuffle_i64x2(u[2], u[6], 0xDD);
  v[2] = _mm512_shuffle_i64x2(u[1], u[5], 0x88);
  v[6] = _mm512_shuffle_i64x2(u[1], u[5], 0xDD);
  v[3] = _mm512_shuffle_i64x2(u[3], u[7], 0x88);
  v[7] = _mm512_shuffle_i64x2(u[3], u[7], 0xDD);
}

// Byte 8i + k to 8k + i within a vector: an 8 x 8 byte transpose, also its own inverse.
inline __m512i TransposeBytesIndex() {
  alignas(64) uint8_t index[64];
  for (int k = 0; k < 8; ++k) {
    for (int i = 0; i < 8; ++i) index[8 * k + i] = uint8_t(8 * i + k);
  }
  return _mm512_load_si512(index);
}

// 64 blocks (512 bytes) to byte planes: plane k, byte n is byte k of block n. The left half is bytes
// 0-3, the most significant first, so its lowest plane is plane 3.
inline void LoadGroup(const uint8_t* in, __m512i byteIndex, Word& l, Word& r) {
  __m512i v[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm512_permutexvar_epi8(byteIndex, _mm512_loadu_si512(in + 64 * i));
  TransposeQwords(v);
  for (int j = 0; j < 4; ++j) {
    l.b[j] = v[3 - j];
    r.b[j] = v[7 - j];
  }
}

inline void StoreGroup(uint8_t* out, __m512i byteIndex, const Word& l, const Word& r, const uint8_t* prev) {
  __m512i v[8];
  for (int j = 0; j < 4; ++j) {
    v[3 - j] = l.b[j];
    v[7 - j] = r.b[j];
  }
  TransposeQwords(v);
  for (int i = 0; i < 8; ++i) {
    __m512i block = _mm512_permutexvar_epi8(byteIndex, v[i]);
    if (prev != nullptr) block = _mm512_xor_si512(block, _mm512_loadu_si512(prev + 64 * i));
    _mm512_storeu_si512(out + 64 * i, block);
  }
}

}  // namespace

void BfByteSliceVbmi(const BlowfishBulkKey& key, bool decrypt, const uint8_t* in, uint8_t* out, const uint8_t* prev) {
  const uint32_t(*p)[4] = key.pSplat[decrypt ? 1 : 0];
  const __m512i byteIndex = TransposeBytesIndex();
  Word l[kGroups], r[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    LoadGroup(in + 512 * g, byteIndex, l[g], r[g]);
    for (int j = 0; j < 4; ++j) l[g].b[j] = _mm512_xor_si512(l[g].b[j], _mm512_set1_epi32(int(p[0][j])));
  }
  for (int i = 1; i < 17; i += 2) {
    for (int g = 0; g < kGroups; ++g) Round(key, l[g], r[g], p[i]);
    for (int g = 0; g < kGroups; ++g) Round(key, r[g], l[g], p[i + 1]);
  }
  for (int g = 0; g < kGroups; ++g) {
    for (int j = 0; j < 4; ++j) r[g].b[j] = _mm512_xor_si512(r[g].b[j], _mm512_set1_epi32(int(p[17][j])));
    StoreGroup(out + 512 * g, byteIndex, r[g], l[g], prev == nullptr ? nullptr : prev + 512 * g);
  }
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

}  // namespace tessaro::blowfish_detail

#endif
