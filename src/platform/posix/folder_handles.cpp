#include "platform/folder_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/posix/error_codes.h"

namespace platform {
namespace {

using posix::LastError;

// Where the system has it, a handle only to find names by: it needs no right to read
// the folder, as a path through it needs none.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif
constexpr int kFolderFlags = kFolderAccess | O_DIRECTORY | O_CLOEXEC;
constexpr int kNewFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;

// Where a parallel run of this program, or a leftover, holds the name: try the next one.
constexpr int kUniqueTries = 100;

int Descriptor(const Folder& folder) {
  return static_cast<int>(folder.value);
}

PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kFile;
  if (S_ISDIR(mode)) return PathKind::kFolder;
  if (S_ISLNK(mode)) return PathKind::kLink;
  return PathKind::kOther;
}

Code Opened(int descriptor, std::string path, Folder& folder) {
  if (descriptor < 0) return LastError();
  folder.value = descriptor;
  folder.path = std::move(path);
  return kSuccess;
}

std::string Joined(const Folder& parent, const std::string& name) {
  if (parent.path.empty()) return name;
  return parent.path + (parent.path.back() == '/' ? "" : "/") + name;
}

}  // namespace

Code OpenFolder(const std::string& path, Folder& folder) {
  return Opened(open(path.empty() ? "." : path.c_str(), kFolderFlags), path, folder);
}

Code OpenFolderIn(const Folder& parent, const std::string& name, bool make, Folder& folder,
                  PathKind& found) {
  const int at = Descriptor(parent);
  int descriptor = openat(at, name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (descriptor < 0 && errno == ENOENT && make) {
    // Someone else may make it meanwhile: it is opened all the same, and judged so.
    if (mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) return LastError(true);
    descriptor = openat(at, name.c_str(), kFolderFlags | O_NOFOLLOW);
  }
  if (descriptor >= 0) {
    found = PathKind::kFolder;
    return Opened(descriptor, Joined(parent, name), folder);
  }
  if (errno == ENOENT && !make) {
    found = PathKind::kMissing;
    return kSuccess;
  }
  // A link, or no folder: O_NOFOLLOW and O_DIRECTORY refuse both alike.
  if (errno != ENOTDIR && errno != ELOOP) return LastError(true);
  struct stat status;
  if (fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return LastError(true);
  found = S_ISDIR(status.st_mode) ? PathKind::kOther : KindOf(status.st_mode);
  return kSuccess;
}

void CloseFolder(Folder& folder) {
  if (folder.IsOpen()) close(Descriptor(folder));
  folder = Folder();
}

Code StatusIn(const Folder& folder, const std::string& name, PathKind& kind,
              FileIdentity& identity) {
  struct stat status;
  if (fstatat(Descriptor(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return LastError();
    kind = PathKind::kMissing;
    return kSuccess;
  }
  kind = KindOf(status.st_mode);
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  return kSuccess;
}

Code CreateIn(const Folder& folder, const std::string& name, File& file) {
  const int descriptor = openat(Descriptor(folder), name.c_str(), kNewFlags, 0666);
  if (descriptor < 0) return LastError(true);
  file.value = descriptor;
  return kSuccess;
}

Code OpenToReadIn(const Folder& folder, const std::string& name, File& file) {
  const int descriptor = openat(Descriptor(folder), name.c_str(),
                                O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  file.value = descriptor;
  return kSuccess;
}

Code CreateUniqueIn(const Folder& folder, File& file, std::string& name) {
  // Workers make their temporaries at once: each takes a number of its own.
  static std::atomic<unsigned> serial = 0;
  Code code = kSuccess;
  for (int attempt = 0; attempt < kUniqueTries; ++attempt) {
    name = ".zrq-" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".tmp";
    code = CreateIn(folder, name, file);
    if (code != kAlreadyExists) return code;
  }
  return code;
}

Code RenameIn(const Folder& folder, const std::string& from, const std::string& to) {
  const int at = Descriptor(folder);
  return renameat(at, from.c_str(), at, to.c_str()) == 0 ? kSuccess : LastError();
}

Code RemoveIn(const Folder& folder, const std::string& name) {
  return unlinkat(Descriptor(folder), name.c_str(), 0) == 0 ? kSuccess : LastError();
}

}  // namespace platform
