// Serial Blowfish CBC encryption compiled with BMI1; called only when CpuHasBmi() says so. The
// shared headers are included before the target pragma so that no shared inline code is compiled
// for BMI1.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "crypto/blowfish.h"
#include "crypto/byte_order.h"

#pragma GCC push_options
#pragma GCC target("bmi")

#define TESSARO_BLOWFISH_BEXTR 1
#include "crypto/blowfish_cbc_serial.h"

namespace tessaro::blowfish_detail {

void BfCbcEncryptBmi(const BlowfishSchedule& schedule, uint8_t iv[8], const uint8_t* in, uint8_t* out,
                     size_t blocks) {
  CbcEncryptSerial(schedule, iv, in, out, blocks);
}

}  // namespace tessaro::blowfish_detail

#pragma GCC pop_options
