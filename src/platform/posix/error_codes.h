#pragma once

#include <cerrno>

#include "platform/platform.h"

namespace platform::posix {

// The Windows code for an errno value; `creating` tells a missing folder on the path of a
// file being created (code 3) from a missing file (code 2).
Code FromErrno(int error, bool creating);

// The code for the failure just met, from errno.
inline Code LastError(bool creating = false) {
  return FromErrno(errno, creating);
}

}  // namespace platform::posix
