/*
 * Opens an existing path for reading under the wide name that WidePath gives it, and answers a
 * folder with kIsAFolder before any open is tried.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {

Code OpenStream(const std::string& path, File& file) {
  const std::wstring wide = win32::WidePath(path);
  // A folder is not opened without backup semantics: access would be denied.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return kIsAFolder;
  }
  // Sharing writes lets a file open that another program still has open for writing. A path whose
  // attributes could not be read comes here too, so the caller gets the open's own error.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  file = win32::FromHandle(handle);
  return kSuccess;
}

}  // namespace platform
