#include "platform/win32/wide_path.h"

#include <windows.h>

namespace platform::win32 {

std::wstring WidePath(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  }
  return wide;
}

}  // namespace platform::win32
