/*
 * Looks up, opens, lists, makes, renames and removes files and folders by path, with failed calls
 * reported through LastError. A file is known by its device and inode, so hard links and
 * differently spelled paths to one file give equal identities. OpenInput keeps a descriptor while
 * LookAtInput judges the file without one, and InputsToHold tells how many inputs can stay open at
 * once.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"

namespace platform {

using posix::LastError;

namespace {

PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kFile;
  if (S_ISDIR(mode)) return PathKind::kFolder;
  if (S_ISLNK(mode)) return PathKind::kLink;
  return PathKind::kOther;
}

}  // namespace

// A missing path is a success with kMissing, not an error. For a dangling link, following gives
// kMissing and not following gives kLink.
Code StatusOf(const std::string& path, bool follow, PathKind& kind) {
  struct stat status;
  if ((follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) {
    if (errno != ENOENT) return LastError();
    kind = PathKind::kMissing;
    return kSuccess;
  }
  kind = KindOf(status.st_mode);
  return kSuccess;
}

Code Identify(File file, FileIdentity& identity) {
  struct stat status;
  if (fstat(static_cast<int>(file.value), &status) != 0) return LastError();
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  return kSuccess;
}

Code IdentifyPath(const std::string& path, FileIdentity& identity) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return LastError();
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  return kSuccess;
}

Code OpenInput(const std::string& path, File& file, FileIdentity& identity, std::uint64_t& size) {
  // Non-blocking, so that a FIFO or a device cannot stall the open.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  struct stat status;
  // Asked of the descriptor, not the path, so the file judged is the one held even if the path is
  // renamed meanwhile. The Code is taken before close, which may change errno.
  Code code = fstat(descriptor, &status) == 0 ? kSuccess : LastError();
  if (code == kSuccess && !S_ISREG(status.st_mode)) code = kAccessDenied;
  if (code != kSuccess) {
    close(descriptor);
    return code;
  }
  file.value = descriptor;
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  size = static_cast<std::uint64_t>(status.st_size);
  return kSuccess;
}

// Holds nothing open, so the path may lead to another file by the time it is opened.
Code LookAtInput(const std::string& path, FileIdentity& identity, std::uint64_t& size) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return LastError();
  if (!S_ISREG(status.st_mode)) return kAccessDenied;
  if (access(path.c_str(), R_OK) != 0) return LastError();
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  size = static_cast<std::uint64_t>(status.st_size);
  return kSuccess;
}

std::size_t InputsToHold() {
  // Room for what else is open: the standard streams, the archives, a folder or two.
  constexpr rlim_t kSpare = 64;
  // Each held file costs the system memory of its own.
  constexpr rlim_t kMost = 1 << 20;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  // With a soft limit of 1024 and a hard one of 4096, the soft one rises to 4096 and 4032 inputs
  // fit; if raising it fails, 1024 - 64 leaves 960.
  const rlim_t wanted = std::min(limit.rlim_max, kMost + kSpare);
  if (limit.rlim_cur < wanted) {
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) limit.rlim_cur = before;
  }
  return limit.rlim_cur > kSpare ? static_cast<std::size_t>(limit.rlim_cur - kSpare) : 0;
}

Code ListFolder(const std::string& path, std::vector<std::string>& names,
                std::vector<bool>* plain) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return LastError();
  // readdir returns null both at the end and on failure; errno, cleared here, tells the two apart.
  errno = 0;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
      // Stays in step with the names added. A file system that reports no type gives false, so
      // false does not prove that the entry is no regular file.
      if (plain != nullptr) plain->push_back(entry->d_type == DT_REG);
    }
  }
  const Code code = LastError();
  closedir(folder);
  return code;
}

Code MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? kSuccess : LastError();
}

// Replaces an existing file in one step, but fails across file systems.
Code RenameOver(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? kSuccess : LastError();
}

Code Remove(const std::string& path) {
  return unlink(path.c_str()) == 0 ? kSuccess : LastError();
}

}  // namespace platform
