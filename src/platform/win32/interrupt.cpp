#include <windows.h>

#include <mutex>
#include <string>

#include "platform/folder_handles.h"
#include "platform/platform.h"
#include "platform/thread_slots.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// The handler runs on a thread of its own, so the paths, one for each thread, are handed
// over under a lock.
CRITICAL_SECTION guard;
std::wstring pending[kThreadSlots];
// Only a program of ours owns its console's signals; a library leaves its host's alone.
bool guarding = false;

BOOL WINAPI RemovePending(DWORD) {
  EnterCriticalSection(&guard);
  for (const std::wstring& path : pending) {
    if (!path.empty()) DeleteFileW(path.c_str());
  }
  LeaveCriticalSection(&guard);
  // The default handler then ends the process as interrupted.
  return FALSE;
}

void InstallOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    InitializeCriticalSection(&guard);
    SetConsoleCtrlHandler(RemovePending, TRUE);
  });
}

}  // namespace

void GuardInterrupts() {
  guarding = true;
}

void RemoveOnInterrupt(const std::string& path) {
  if (!guarding) return;
  InstallOnce();
  const int own = ThisThreadSlot();
  if (own < 0) return;
  std::wstring wide = win32::WidePath(path);
  EnterCriticalSection(&guard);
  pending[own].swap(wide);
  LeaveCriticalSection(&guard);
}

void RemoveOnInterrupt(const Folder& folder, const std::string& name) {
  const char last = folder.path.empty() ? '\\' : folder.path.back();
  const bool joined = last == '\\' || last == '/' || last == ':';
  RemoveOnInterrupt(
      name.empty() || folder.path.empty() ? name : folder.path + (joined ? "" : "\\") + name);
}

File StandardInput() {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return File();
  return win32::FromHandle(handle);
}

bool StandardErrorIsTerminal() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR;
}

}  // namespace platform
