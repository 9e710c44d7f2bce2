#include "platform/folder_handles.h"

#include <windows.h>

#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

using win32::WidePath;

// Read access, so that the sharing counts: without FILE_SHARE_DELETE no one may move,
// rename or remove the folder, nor put a link in its place, while it is held.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string Joined(const Folder& folder, const std::string& name) {
  if (folder.path.empty()) return name;
  const char last = folder.path.back();
  return folder.path + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + name;
}

PathKind KindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

// Opens what is at `path` as a folder, a link itself and not what it leads to.
HANDLE OpenHeld(const std::string& path, DWORD flags) {
  return CreateFileW(WidePath(path.empty() ? "." : path).c_str(), kFolderAccess, kFolderSharing,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

Code OpenFolder(const std::string& path, Folder& folder) {
  const HANDLE handle = OpenHeld(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  folder.value = win32::FromHandle(handle).value;
  folder.path = path;
  return kSuccess;
}

Code OpenFolderIn(const Folder& parent, const std::string& name, bool make, Folder& folder,
                  PathKind& found) {
  const std::string path = Joined(parent, name);
  HANDLE handle = OpenHeld(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE && IsMissing(GetLastError()) && make) {
    if (!CreateDirectoryW(WidePath(path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return GetLastError();
    }
    handle = OpenHeld(path, FILE_FLAG_OPEN_REPARSE_POINT);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (!IsMissing(error) || make) return error;
    found = PathKind::kMissing;
    return kSuccess;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error;
  }
  found = KindOf(information.dwFileAttributes);
  if (found != PathKind::kFolder) {
    CloseHandle(handle);
    return kSuccess;
  }
  folder.value = win32::FromHandle(handle).value;
  folder.path = path;
  return kSuccess;
}

void CloseFolder(Folder& folder) {
  if (folder.IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(folder.value));
  folder = Folder();
}

Code StatusIn(const Folder& folder, const std::string& name, PathKind& kind,
              FileIdentity& identity) {
  const std::string path = Joined(folder, name);
  const Code code = StatusOf(path, false, kind);
  if (code != kSuccess || kind != PathKind::kFile) return code;
  const HANDLE handle = CreateFileW(
      WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  const Code identified = Identify(win32::FromHandle(handle), identity);
  CloseHandle(handle);
  return identified;
}

Code CreateIn(const Folder& folder, const std::string& name, File& file) {
  return CreateNew(Joined(folder, name), file);
}

Code CreateUniqueIn(const Folder& folder, File& file, std::string& name) {
  const std::string prefix = Joined(folder, "");
  std::string path;
  const Code code = CreateUnique(prefix, file, path);
  if (code == kSuccess) name = path.substr(prefix.size());
  return code;
}

Code RenameIn(const Folder& folder, const std::string& from, const std::string& to) {
  return RenameOver(Joined(folder, from), Joined(folder, to));
}

Code RemoveIn(const Folder& folder, const std::string& name) {
  return Remove(Joined(folder, name));
}

}  // namespace platform
