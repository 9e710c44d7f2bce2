/*
 * Answers what a path or an open file is, and lists, makes, renames and removes entries by path.
 * Paths pass through WidePath to the wide Windows calls, and listed names return through AnsiName.
 * Failures come back as error codes, read before a handle is closed because closing may replace
 * the last error. Only OpenInput hands an open handle to its caller; the other functions close
 * what they open.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

using win32::WidePath;

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 2 and low 5 give 0x200000005.
  identity.index =
      static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  return identity;
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

PathKind KindOf(DWORD attributes) {
  // Tested first because a link to a folder can carry the directory bit too, and must not pass for
  // a real folder.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

// What a link leads to: opened, which follows it, and asked.
Code FollowedStatus(const std::wstring& path, PathKind& kind) {
  // Asking for no access lets this work on files that others hold open; without the backup flag a
  // folder could not be opened.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (!IsMissing(error)) return error;
    // A link that leads nowhere is an answer, not a failure.
    kind = PathKind::kMissing;
    return kSuccess;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(handle, &information);
  const DWORD error = GetLastError();
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (!known) return error;
  // The link has already been followed, so its bit is masked or KindOf would answer kLink again:
  // 0x410 becomes 0x10, a folder.
  kind = type != FILE_TYPE_DISK
             ? PathKind::kOther
             : KindOf(information.dwFileAttributes & ~FILE_ATTRIBUTE_REPARSE_POINT);
  return kSuccess;
}

}  // namespace

Code StatusOf(const std::string& path, bool follow, PathKind& kind) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (!IsMissing(error)) return error;
    kind = PathKind::kMissing;
    return kSuccess;
  }
  kind = KindOf(attributes);
  // If following fails, the error is returned and kind stays kLink.
  if (follow && kind == PathKind::kLink) return FollowedStatus(wide, kind);
  return kSuccess;
}

Code Identify(File file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(win32::Handle(file), &information)) return GetLastError();
  identity = IdentityOf(information);
  return kSuccess;
}

// Opened for no access at all, as a folder is too, and closed at once.
Code IdentifyPath(const std::string& path, FileIdentity& identity) {
  const HANDLE handle =
      CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION information;
  const Code code = GetFileInformationByHandle(handle, &information) ? kSuccess : GetLastError();
  CloseHandle(handle);
  if (code == kSuccess) identity = IdentityOf(information);
  return code;
}

// The outputs are set only on success, and the caller must then close the file. A folder already
// fails at CreateFileW, which opens one only with the backup flag.
Code OpenInput(const std::string& path, File& file, FileIdentity& identity, std::uint64_t& size) {
  // Others may read it meanwhile, but not write it.
  const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION information;
  Code code = GetFileInformationByHandle(handle, &information) ? kSuccess : GetLastError();
  // A device or a pipe is no plain file.
  if (code == kSuccess && GetFileType(handle) != FILE_TYPE_DISK) code = ERROR_ACCESS_DENIED;
  if (code != kSuccess) {
    CloseHandle(handle);
    return code;
  }
  file = win32::FromHandle(handle);
  identity = IdentityOf(information);
  size = static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  return kSuccess;
}

// The file's identity is had only from a handle.
Code LookAtInput(const std::string& path, FileIdentity& identity, std::uint64_t& size) {
  File file;
  // Fails wherever OpenInput would, for instance while another process has the file open for
  // writing.
  const Code code = OpenInput(path, file, identity, size);
  if (code == kSuccess) CloseHandle(win32::Handle(file));
  return code;
}

// OpenInput keeps writers out of the file while it is open.
std::size_t InputsToHold() {
  return 0;
}

// Names are appended, not cleared first, and those found before a late failure stay. The pattern
// gets a separator only where needed: "src" and "src\" both give "src\*", an empty path just "*".
Code ListFolder(const std::string& path, std::vector<std::string>& names,
                std::vector<bool>* plain) {
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern.push_back('\\');
  pattern.push_back('*');
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(WidePath(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return GetLastError();
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(win32::AnsiName(data.cFileName));
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    // One flag for each name kept, so both lists stay in step if they started at equal length.
    if (plain != nullptr) plain->push_back((data.dwFileAttributes & kNotPlain) == 0);
  } while (FindNextFileW(search, &data));
  // The loop also ends when a search step fails; only ERROR_NO_MORE_FILES means the list is
  // complete.
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? kSuccess : error;
}

Code MakeFolder(const std::string& path) {
  if (CreateDirectoryW(WidePath(path).c_str(), nullptr)) return kSuccess;
  const DWORD error = GetLastError();
  // A plain file under that name gives kAlreadyExists too, so this code does not prove a folder is
  // there.
  return error == ERROR_ALREADY_EXISTS ? kAlreadyExists : error;
}

Code RenameOver(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED, moving a file to another volume fails rather than turning into
  // a copy.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? kSuccess
             : GetLastError();
}

Code Remove(const std::string& path) {
  return DeleteFileW(WidePath(path).c_str()) ? kSuccess : GetLastError();
}

}  // namespace platform
