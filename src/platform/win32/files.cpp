#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/device_names.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {

using win32::Handle;

Code OpenForReading(const std::string& path, File& file) {
  const std::wstring wide = win32::WidePath(path);
  // Opening a device may already do something; no file by such a name is reached by it.
  if (win32::EndsInDevice(wide)) return ERROR_ACCESS_DENIED;
  // Others may read the archive while it is open, but not write, rename or delete it.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  // A device or a pipe could block a read forever; only disk files are archives.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return ERROR_ACCESS_DENIED;
  }
  file = win32::FromHandle(handle);
  return kSuccess;
}

// The archive's deny-write sharing alone refuses its own name, with a sharing violation.
// A member's name is bytes of the archive, read as the ANSI code page reads them.
Code CreateMember(const std::string& path, File /*archive*/, File& file) {
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  // The name may lead to a pipe or a device, through a link too: bytes sent there would be
  // lost, so only a disk file takes a member.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return ERROR_ACCESS_DENIED;
  }
  file = win32::FromHandle(handle);
  return kSuccess;
}

// A pipe whose writer has closed its end tells its end so; a disk file never does.
Code Read(File file, void* buffer, std::size_t count, std::size_t& done) {
  DWORD got = 0;
  if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(count), &got, nullptr)) {
    // A pipe whose writer is gone has ended, as a file does.
    const DWORD error = GetLastError();
    if (error != ERROR_BROKEN_PIPE) return error;
    got = 0;
  }
  done = got;
  return kSuccess;
}

Code Write(File file, const void* buffer, std::size_t count, std::size_t& done) {
  DWORD put = 0;
  if (!WriteFile(Handle(file), buffer, static_cast<DWORD>(count), &put, nullptr)) {
    return GetLastError();
  }
  done = put;
  return kSuccess;
}

Code Seek(File file, std::uint64_t offset) {
  // With the high part given, offsets from 2^31 up are positions, not negative distances.
  // 0xFFFFFFFF is a valid result too, so only the error code tells a failure.
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  if (SetFilePointer(Handle(file), static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER) {
    return GetLastError();
  }
  return kSuccess;
}

Code Truncate(File file, std::uint64_t size) {
  const Code code = Seek(file, size);
  if (code != kSuccess) return code;
  return SetEndOfFile(Handle(file)) ? kSuccess : GetLastError();
}

Code Close(File file) {
  return CloseHandle(Handle(file)) ? kSuccess : GetLastError();
}

}  // namespace platform

namespace platform {

// A pipe's size is set by whoever makes it.
void WidenPipe(File, std::size_t) {}

bool IsSeekable(File file) {
  return GetFileType(Handle(file)) == FILE_TYPE_DISK;
}

}  // namespace platform
