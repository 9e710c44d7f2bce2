#include "support/in_out_error.h"

namespace support {

// Not inlined, so the return address names the call that detected the failure.
__attribute__((noinline)) void Check(platform::Code code) {
  if (code != platform::kSuccess) {
    throw EInOutError(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
  }
}

__attribute__((noinline)) void CheckClose(platform::Code code) {
  if (code != platform::kSuccess) {
    throw EInOutError(kCloseRefused, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
  }
}

}  // namespace support
