#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {

// A folder is not opened without backup semantics: access is denied.
Code OpenStream(const std::string& path, File& file) {
  const HANDLE handle =
      CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  file = win32::FromHandle(handle);
  return kSuccess;
}

}  // namespace platform
