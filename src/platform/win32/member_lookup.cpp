// Finds what creating a member file would meet, as CreateFileA reads the name: the full
// path Windows makes of it, what stands there, and the folder a new file would go into.
#include <windows.h>

#include <cwctype>
#include <string>

#include "platform/platform.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide_path.h"

namespace platform {
namespace {

// What Windows fails with on a name that ends in a separator.
constexpr Code kInvalidName = ERROR_INVALID_NAME;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Opens whatever is there, a folder too, to tell what it is and where it is.
HANDLE OpenToLook(const std::string& path) {
  return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity, the number of names and the final path, links resolved, of what is at
// `path`.
bool Look(const std::string& path, FileIdentity& identity, std::wstring& final_path,
          std::uint32_t* names = nullptr) {
  const HANDLE handle = OpenToLook(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  if (known) {
    identity.volume = information.dwVolumeSerialNumber;
    identity.index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    if (names != nullptr) *names = information.nNumberOfLinks;
  }
  wchar_t buffer[4096];
  const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 4096, FILE_NAME_NORMALIZED);
  final_path.assign(buffer, length > 0 && length < 4096 ? length : 0);
  for (wchar_t& c : final_path) c = static_cast<wchar_t>(std::towupper(c));
  CloseHandle(handle);
  return known;
}

std::string FolderOf(const std::string& full) {
  const std::size_t slash = full.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

}  // namespace

struct MemberLookUp::State {
  std::string root;
  std::wstring real_root;
  Code root_code = kSuccess;

  bool Within(const std::wstring& real) const {
    if (real.empty() || real_root.empty()) return true;
    return real.compare(0, real_root.size(), real_root) == 0 &&
           (real.size() == real_root.size() || real[real_root.size()] == L'\\');
  }

  // A folder on the way is missing: the last one there, and the part after it.
  void FindMissing(const std::string& full, MemberTarget& lookup) const {
    std::string folder = FolderOf(full);
    std::string part;
    for (;;) {
      const DWORD attributes = GetFileAttributesA(folder.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) break;
      const std::size_t slash = folder.find_last_of("\\/");
      if (slash == std::string::npos) return;
      part = folder.substr(slash + 1);
      folder.resize(slash);
    }
    std::wstring real;
    Look(folder, lookup.folder, real);
    lookup.part = part;
  }
};

MemberLookUp::MemberLookUp(const std::string& root, File /*archive*/) : state_(new State) {
  state_->root = root;
  FileIdentity identity;
  if (!Look(root.empty() ? "." : root, identity, state_->real_root)) {
    state_->root_code = GetLastError();
  }
}

MemberLookUp::~MemberLookUp() = default;

Code MemberLookUp::RootCode() const {
  return state_->root_code;
}

void MemberLookUp::Find(std::string_view name, MemberTarget& lookup) const {
  lookup = MemberTarget();
  if (!name.empty() && IsSeparator(name.back())) {
    lookup.code = kInvalidName;
    return;
  }
  const std::string path =
      state_->root.empty() ? std::string(name) : state_->root + "\\" + std::string(name);
  char full[MAX_PATH * 4];
  char* file_part = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, &file_part);
  if (length == 0 || length >= sizeof full) {
    lookup.code = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    return;
  }
  std::wstring real;
  const DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      lookup.code = error;
      state_->FindMissing(full, lookup);
      return;
    }
    Look(FolderOf(full), lookup.folder, real);
    lookup.part = file_part != nullptr ? file_part : "";
    lookup.outside = !state_->Within(real);
    return;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    lookup.found = Found::kFolder;
    lookup.code = ERROR_ACCESS_DENIED;
    return;
  }
  lookup.found = Found::kFile;
  Look(full, lookup.file, real, &lookup.names);
  lookup.outside = !state_->Within(real);
  // As CreateMember opens it: the archive's deny-write sharing and a read-only file refuse.
  const HANDLE handle =
      CreateFileA(full, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    lookup.code = GetLastError();
    return;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    lookup.found = Found::kOther;
    lookup.code = ERROR_ACCESS_DENIED;
  }
  CloseHandle(handle);
}

}  // namespace platform
