#include "platform/folder_handles.h"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

// Not in mingw's winternl.h.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine,
                                               PVOID context, PIO_STATUS_BLOCK io, PVOID buffer,
                                               ULONG length, FILE_INFORMATION_CLASS kind,
                                               BOOLEAN single, PUNICODE_STRING name,
                                               BOOLEAN restart);

namespace platform {
namespace {

// Read access, so that the sharing counts: without FILE_SHARE_DELETE no one may move,
// rename or remove the folder, nor put a link in its place, while it is held.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ULONG kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ULONG kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Where a parallel run of this program, or a leftover, holds the name: try the next one.
constexpr int kUniqueTries = 100;

Code Dos(NTSTATUS status) {
  return status >= 0 ? kSuccess : RtlNtStatusToDosError(status);
}

bool IsMissing(Code code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool Exists(Code code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

PathKind KindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

std::string Joined(const Folder& folder, const std::string& name) {
  if (folder.path.empty()) return name;
  const char last = folder.path.back();
  return folder.path + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + name;
}

// One part as Windows reads a path's last part: without the dots and spaces that end it,
// which NT would keep. Empty where it would name no one entry of the folder itself: "",
// "." or "..", a name that goes on below it, or one with a wildcard, which a search of the
// folder would take as one.
std::wstring PartName(const std::string& part) {
  std::wstring wide = win32::WidePath(part);
  while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' ')) wide.pop_back();
  if (wide.find_first_of(L"\\/*?<>\"") != std::wstring::npos) wide.clear();
  return wide;
}

// A name below a held folder, which NT looks up in that folder itself, whatever became of
// the path that led to it.
class Below {
 public:
  Below(const Folder& folder, const std::wstring& name) : name_(name) {
    string_.Buffer = name_.data();
    string_.Length = static_cast<USHORT>(name_.size() * sizeof(wchar_t));
    string_.MaximumLength = string_.Length;
    InitializeObjectAttributes(&attributes_, &string_, OBJ_CASE_INSENSITIVE,
                               reinterpret_cast<HANDLE>(folder.value), nullptr);
  }
  Below(const Below&) = delete;
  Below& operator=(const Below&) = delete;

  // A reparse point is opened as itself, never followed. Synchronous, as CreateFileW's
  // handles are, for ReadFile and WriteFile without an OVERLAPPED.
  Code Open(ACCESS_MASK access, ULONG sharing, ULONG disposition, ULONG options, ULONG attributes,
            HANDLE& handle) {
    IO_STATUS_BLOCK io;
    return Dos(NtCreateFile(
        &handle, access | SYNCHRONIZE, &attributes_, &io, nullptr, attributes, sharing, disposition,
        options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0));
  }

  // The entry's own attributes, a link's too, as the folder lists them: Wine marks a link
  // there and nowhere else. The search has a handle of its own, as it takes its name only
  // at its first call on one.
  Code Look(DWORD& found) {
    UNICODE_STRING itself = {0, 0, nullptr};
    OBJECT_ATTRIBUTES folder;
    InitializeObjectAttributes(&folder, &itself, 0, attributes_.RootDirectory, nullptr);
    IO_STATUS_BLOCK io;
    HANDLE search = INVALID_HANDLE_VALUE;
    Code code = Dos(NtCreateFile(
        &search, FILE_LIST_DIRECTORY | SYNCHRONIZE, &folder, &io, nullptr, 0, kAnySharing,
        FILE_OPEN, FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT,
        nullptr, 0));
    if (code != kSuccess) return code;
    // The name and the entry's other fields; a name is at most 255 characters.
    alignas(LONGLONG) unsigned char entry[sizeof(FILE_DIRECTORY_INFORMATION) + 512];
    code = Dos(NtQueryDirectoryFile(search, nullptr, nullptr, nullptr, &io, entry, sizeof entry,
                                    FileDirectoryInformation, TRUE, &string_, TRUE));
    CloseHandle(search);
    // Wine lists no link that leads nowhere.
    if (code == ERROR_NO_MORE_FILES) code = ERROR_FILE_NOT_FOUND;
    if (code == kSuccess)
      found = reinterpret_cast<FILE_DIRECTORY_INFORMATION*>(entry)->FileAttributes;
    return code;
  }

 private:
  std::wstring name_;
  UNICODE_STRING string_;
  OBJECT_ATTRIBUTES attributes_;
};

Code AttributesOf(HANDLE handle, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return GetLastError();
  attributes = information.dwFileAttributes;
  return kSuccess;
}

// What is already there under the name: judged by the name, then by what it opens.
Code OpenExisting(Below& below, bool make, HANDLE& handle, PathKind& found) {
  DWORD attributes = 0;
  Code code = below.Look(attributes);
  if (code == kSuccess && KindOf(attributes) != PathKind::kFolder) {
    found = KindOf(attributes);
    return kSuccess;
  }
  if (code == kSuccess) {
    code = below.Open(kFolderAccess, kFolderSharing, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT, 0,
                      handle);
  }
  if (IsMissing(code) && !make) {
    found = PathKind::kMissing;
    return kSuccess;
  }
  if (code != kSuccess) return code;
  code = AttributesOf(handle, attributes);
  found = KindOf(attributes);
  if (code != kSuccess || found != PathKind::kFolder) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  return code;
}

}  // namespace

Code OpenFolder(const std::string& path, Folder& folder) {
  const HANDLE handle =
      CreateFileW(win32::WidePath(path.empty() ? "." : path).c_str(), kFolderAccess, kFolderSharing,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  folder.value = win32::FromHandle(handle).value;
  folder.path = path;
  return kSuccess;
}

Code OpenFolderIn(const Folder& parent, const std::string& name, bool make, Folder& folder,
                  PathKind& found) {
  const std::wstring part = PartName(name);
  if (part.empty()) return ERROR_INVALID_NAME;
  Below below(parent, part);
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A folder made here is held from the start: nothing can take its place before it is.
  Code code = make ? below.Open(kFolderAccess, kFolderSharing, FILE_CREATE,
                                FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, 0, handle)
                   : ERROR_ALREADY_EXISTS;
  if (code == kSuccess) {
    found = PathKind::kFolder;
  } else if (Exists(code)) {
    code = OpenExisting(below, make, handle, found);
  }
  if (code != kSuccess || found != PathKind::kFolder) return code;
  folder.value = win32::FromHandle(handle).value;
  folder.path = Joined(parent, name);
  return kSuccess;
}

void CloseFolder(Folder& folder) {
  if (folder.IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(folder.value));
  folder = Folder();
}

Code StatusIn(const Folder& folder, const std::string& name, PathKind& kind,
              FileIdentity& identity) {
  const std::wstring part = PartName(name);
  if (part.empty()) return ERROR_INVALID_NAME;
  Below below(folder, part);
  DWORD attributes = 0;
  Code code = below.Look(attributes);
  if (IsMissing(code)) {
    kind = PathKind::kMissing;
    return kSuccess;
  }
  if (code != kSuccess) return code;
  kind = KindOf(attributes);
  if (kind != PathKind::kFile) return kSuccess;
  HANDLE handle = INVALID_HANDLE_VALUE;
  code = below.Open(FILE_READ_ATTRIBUTES, kAnySharing, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT, 0,
                    handle);
  if (code != kSuccess) return code;
  code = Identify(win32::FromHandle(handle), identity);
  CloseHandle(handle);
  return code;
}

// Others may delete the file while it is open: the interrupt handler, which runs on a
// thread of its own, removes it so.
Code CreateIn(const Folder& folder, const std::string& name, File& file) {
  const std::wstring part = PartName(name);
  if (part.empty()) return ERROR_INVALID_NAME;
  Below below(folder, part);
  HANDLE handle = INVALID_HANDLE_VALUE;
  const Code code =
      below.Open(GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE,
                 FILE_CREATE, FILE_NON_DIRECTORY_FILE, FILE_ATTRIBUTE_NORMAL, handle);
  if (code != kSuccess) return Exists(code) ? kAlreadyExists : code;
  file = win32::FromHandle(handle);
  return kSuccess;
}

Code OpenToReadIn(const Folder& folder, const std::string& name, File& file) {
  const std::wstring part = PartName(name);
  if (part.empty()) return ERROR_INVALID_NAME;
  Below below(folder, part);
  HANDLE handle = INVALID_HANDLE_VALUE;
  const Code code = below.Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                               FILE_NON_DIRECTORY_FILE, 0, handle);
  if (code != kSuccess) return code;
  file = win32::FromHandle(handle);
  return kSuccess;
}

Code CreateUniqueIn(const Folder& folder, File& file, std::string& name) {
  // Workers make their temporaries at once: each takes a number of its own.
  static std::atomic<unsigned> serial = 0;
  Code code = kSuccess;
  for (int attempt = 0; attempt < kUniqueTries; ++attempt) {
    name = ".zrq-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(serial.fetch_add(1)) + ".tmp";
    code = CreateIn(folder, name, file);
    if (code != kAlreadyExists) return code;
  }
  return code;
}

// The link itself is renamed, and one at `to` replaced, as MoveFileExW does.
Code RenameIn(const Folder& folder, const std::string& from, const std::string& to) {
  const std::wstring source = PartName(from);
  const std::wstring target = PartName(to);
  if (source.empty() || target.empty()) return ERROR_INVALID_NAME;
  Below below(folder, source);
  HANDLE handle = INVALID_HANDLE_VALUE;
  Code code = below.Open(DELETE, kAnySharing, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT, 0, handle);
  if (code != kSuccess) return code;
  const std::size_t bytes = target.size() * sizeof(wchar_t);
  // No shorter than the structure, whose own name has room for one character: Wine asks so.
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = reinterpret_cast<HANDLE>(folder.value);
  rename->FileNameLength = static_cast<ULONG>(bytes);
  std::memcpy(rename->FileName, target.data(), bytes);
  IO_STATUS_BLOCK io;
  code = Dos(NtSetInformationFile(handle, &io, rename, static_cast<ULONG>(buffer.size()),
                                  FileRenameInformation));
  CloseHandle(handle);
  return code;
}

// A link is removed itself, and a folder refused, as DeleteFileW does.
Code RemoveIn(const Folder& folder, const std::string& name) {
  const std::wstring part = PartName(name);
  if (part.empty()) return ERROR_INVALID_NAME;
  Below below(folder, part);
  HANDLE handle = INVALID_HANDLE_VALUE;
  Code code = below.Open(DELETE, kAnySharing, FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, 0, handle);
  if (code != kSuccess) return code;
  FILE_DISPOSITION_INFORMATION disposition;
  disposition.DoDeleteFile = TRUE;
  IO_STATUS_BLOCK io;
  code = Dos(NtSetInformationFile(handle, &io, &disposition, sizeof disposition,
                                  FileDispositionInformation));
  CloseHandle(handle);
  return code;
}

}  // namespace platform
