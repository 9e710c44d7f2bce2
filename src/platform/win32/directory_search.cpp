#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

// The old volume-label bit, which no current header names.
constexpr DWORD kVolumeLabel = 0x8;

bool IsFile(const WIN32_FIND_DATAA& data) {
  return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel)) == 0;
}

}  // namespace

// Matches come in the order the system yields them, one at a time.
struct DirectorySearch::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool first_pending = false;
  WIN32_FIND_DATAA data;
};

DirectorySearch::DirectorySearch(const std::string& pattern) : state_(new State) {
  state_->handle = FindFirstFileA(pattern.c_str(), &state_->data);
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
    } else if (!FindNextFileA(state_->handle, &state_->data)) {
      // A failed request ends the list like its end does.
      FindClose(state_->handle);
      state_->handle = INVALID_HANDLE_VALUE;
      return false;
    }
    if (IsFile(state_->data)) {
      name = state_->data.cFileName;
      return true;
    }
  }
}

}  // namespace platform
