#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// The old volume-label bit, which no current header names.
constexpr DWORD kVolumeLabel = 0x8;

bool IsFile(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel)) == 0;
}

// The pattern up to and including its last separator, as Windows reads the pattern.
std::wstring FolderPart(const std::wstring& pattern) {
  const std::size_t last = pattern.find_last_of(L"\\:/");
  return last == std::wstring::npos ? std::wstring() : pattern.substr(0, last + 1);
}

}  // namespace

// Matches come in the order the system yields them, one at a time. The wide functions
// give each name as it is; the ANSI ones would give a look-alike for what the code page
// cannot spell, which may name another file or a device.
struct DirectorySearch::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool first_pending = false;
  WIN32_FIND_DATAW data;
  std::wstring folder;
  std::size_t folder_length = 0;  // as the layers above spell it
};

DirectorySearch::DirectorySearch(const std::string& pattern) : state_(new State) {
  const std::wstring wide = win32::WidePath(pattern);
  state_->folder = FolderPart(wide);
  state_->folder_length = win32::AnsiName(state_->folder).size();
  state_->handle = FindFirstFileW(wide.c_str(), &state_->data);
  state_->first_pending = state_->handle != INVALID_HANDLE_VALUE;
}

DirectorySearch::~DirectorySearch() {
  if (state_->handle != INVALID_HANDLE_VALUE) FindClose(state_->handle);
}

bool DirectorySearch::Next(std::string& name) {
  if (state_->handle == INVALID_HANDLE_VALUE) return false;
  for (;;) {
    if (state_->first_pending) {
      state_->first_pending = false;
    } else if (!FindNextFileW(state_->handle, &state_->data)) {
      // A failed request ends the list like its end does.
      FindClose(state_->handle);
      state_->handle = INVALID_HANDLE_VALUE;
      return false;
    }
    if (IsFile(state_->data)) {
      // Remembered as the path the caller makes of it, the pattern's folder part first.
      name = win32::AnsiName(state_->folder + state_->data.cFileName).substr(state_->folder_length);
      return true;
    }
  }
}

}  // namespace platform
