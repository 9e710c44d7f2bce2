/*
 * Fills a buffer from rand_s, which stdlib.h declares only if this macro is defined before it; 10
 * bytes take draws of 4, 4 and 2.
 */
#define _CRT_RAND_S
#include <stdlib.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {

void RandomBytes(void* out, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (count > 0) {
    unsigned int drawn = 0;
    rand_s(&drawn);
    const std::size_t taken = count < sizeof drawn ? count : sizeof drawn;
    std::memcpy(bytes, &drawn, taken);
    bytes += taken;
    count -= taken;
  }
}

}  // namespace platform
