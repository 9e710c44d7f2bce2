// The run's single kind of file failure, carrying the code the user will see.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace support {

constexpr platform::Code kReadPastEnd = 100;
constexpr platform::Code kDiskFull = 101;
constexpr platform::Code kCloseRefused = 1;
constexpr platform::Code kNoStandardOutput = 105;
// A seek back on what is read once through.
constexpr platform::Code kSeekBack = 131;

class EInOutError {
 public:
  EInOutError(platform::Code code, std::uintptr_t where) : code_(code), where_(where) {}
  platform::Code Code() const { return code_; }
  // The code address at which the failure was detected.
  std::uintptr_t Where() const { return where_; }

 private:
  platform::Code code_;
  std::uintptr_t where_;
};

// The tested operation: raises EInOutError for a non-zero code, blamed on the caller.
void Check(platform::Code code);
// The tested close: any refusal is kCloseRefused, whatever the platform's code.
void CheckClose(platform::Code code);

}  // namespace support
