#include <windows.h>

#include "platform/platform.h"

namespace platform {

// Opens an existing file as CreateMember would replace it, but without truncating it: the
// archive's deny-write sharing, a read-only file and a folder refuse it alike. The name is
// the archive's bytes, read as CreateMember reads them.
Code ProbeMember(const std::string& path, File /*archive*/, Found& found) {
  found = Found::kNothing;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? kSuccess : error;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    found = Found::kFolder;
    return kAccessDenied;
  }
  found = Found::kFile;
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  const bool plain = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  if (!plain) found = Found::kOther;
  return plain ? kSuccess : kAccessDenied;
}

}  // namespace platform
