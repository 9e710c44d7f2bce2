#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handle.h"

namespace platform {
namespace {

// Room for a whole failure report; fixed, so that a report needs no fresh memory.
constexpr int kWideCapacity = 1024;
constexpr int kOemCapacity = 2 * kWideCapacity;

}  // namespace

File StandardOutput() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return File();
  return win32::FromHandle(handle);
}

bool IsConsole(File file) {
  return GetFileType(win32::Handle(file)) == FILE_TYPE_CHAR;
}

// Only a console has a console mode.
bool IsTerminal(File file) {
  DWORD mode = 0;
  return GetConsoleMode(win32::Handle(file), &mode) != 0;
}

// The texts are UTF-8; the console shows the OEM code page. Going through UTF-16 makes
// the result independent of the ANSI code page.
void WriteStandardError(const char* text, std::size_t length) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || length == 0) return;
  static wchar_t wide[kWideCapacity];
  static char oem[kOemCapacity];
  const int wide_length =
      length <= static_cast<std::size_t>(kWideCapacity)
          ? MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), wide, kWideCapacity)
          : 0;
  const int oem_length = wide_length > 0 ? WideCharToMultiByte(CP_OEMCP, 0, wide, wide_length, oem,
                                                               kOemCapacity, nullptr, nullptr)
                                         : 0;
  // What cannot be converted still goes out, as it is.
  std::size_t done = 0;
  if (oem_length > 0) {
    WriteAll(win32::FromHandle(handle), oem, static_cast<std::size_t>(oem_length), done);
  } else {
    WriteAll(win32::FromHandle(handle), text, length, done);
  }
}

}  // namespace platform
