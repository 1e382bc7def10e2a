// Serial Blowfish CBC encryption compiled with BMI1; called only when CpuHasBmi() says so. The
// shared headers are included before the target pragma so that no shared inline code is compiled
// for BMI1. On other processor families it is the plain compilation again.

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish.h"
#include "crypto/byte_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#pragma GCC push_options
#pragma GCC target("bmi")
#define TESSARO_BLOWFISH_BEXTR 1
#endif

#include "crypto/blowfish_cbc_serial.h"

namespace tessaro::blowfish_detail {

void BfCbcEncryptBmi(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out, size_t blocks) {
  CbcEncryptSerial(schedule, iv, in, out, blocks);
}

}  // namespace tessaro::blowfish_detail

#ifdef TESSARO_BLOWFISH_BEXTR
#pragma GCC pop_options
#endif
