#pragma once
// The initial Blowfish P-array and S-boxes (the hexadecimal digits of pi).

#include <cstdint>

namespace tessaro::blowfish_tables {

extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace tessaro::blowfish_tables
