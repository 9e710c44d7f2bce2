#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handle.h"

namespace platform {

Code Size(File file, std::uint64_t& size) {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(win32::Handle(file), &length)) return GetLastError();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return kSuccess;
}

// No copy inside the system pays off here yet: members go through the block loop, and
// since nothing moves, the archive's read-ahead stays.
Code CopyInside(File, std::uint64_t, File, std::size_t, std::size_t& done) {
  done = 0;
  return kNotSupported;
}

}  // namespace platform
