#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// Where a parallel run of this program, or a leftover, holds the name: try the next one.
constexpr int kUniqueTries = 100;

std::string UniqueName(const std::string& folder, unsigned serial) {
  return folder + ".zrq-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial) +
         ".tmp";
}

}  // namespace

// Others may delete the file while it is open: the interrupt handler, which runs on a
// thread of its own, removes it so.
Code CreateNew(const std::string& path, File& file) {
  const HANDLE handle = CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS ? kAlreadyExists : error;
  }
  file = win32::FromHandle(handle);
  return kSuccess;
}

Code CreateUnique(const std::string& folder, File& file, std::string& path) {
  static unsigned serial = 0;
  Code code = kSuccess;
  for (int attempt = 0; attempt < kUniqueTries; ++attempt) {
    path = UniqueName(folder, serial++);
    code = CreateNew(path, file);
    if (code != kAlreadyExists) return code;
  }
  return code;
}

Code FlushToDisk(File file) {
  return FlushFileBuffers(win32::Handle(file)) ? kSuccess : GetLastError();
}

}  // namespace platform
