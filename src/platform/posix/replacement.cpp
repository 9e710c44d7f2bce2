/*
 * Finds the file that a write through a path would replace, following links at its last part by
 * hand, and gives a fresh file the permissions of an old one. A missing file is a success in both
 * steps, as there is then nothing to replace or copy from.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"

namespace platform {
namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

}  // namespace

Code ReplacedFile(const std::string& path, std::string& file) {
  file = path;
  for (int links = 0;; ++links) {
    struct stat status;
    if (lstat(file.c_str(), &status) != 0) {
      return errno == ENOENT ? kSuccess : posix::LastError();
    }
    if (!S_ISLNK(status.st_mode)) return kSuccess;
    // Stops a circle of links: 40 are followed, and a further one fails.
    if (links == kMostLinks) return posix::FromErrno(ELOOP, false);
    char target[PATH_MAX];
    const ssize_t length = readlink(file.c_str(), target, sizeof target);
    if (length < 0) return posix::LastError();
    // readlink cuts a long target silently, so a full buffer may hold only part of it.
    if (static_cast<std::size_t>(length) == sizeof target)
      return posix::FromErrno(ENAMETOOLONG, false);
    const std::string next(target, static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    const std::size_t slash = file.rfind('/');
    // From "a/b/l", a link to "../f" gives "a/b/../f".
    file = next[0] == '/' || slash == std::string::npos ? next : file.substr(0, slash + 1) + next;
  }
}

Code TakePermissions(const std::string& path, File fresh) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? kSuccess : posix::LastError();
  // The mask leaves out the set-user-ID, set-group-ID and sticky bits.
  if (fchmod(static_cast<int>(fresh.value), status.st_mode & 0777) != 0) return posix::LastError();
  return kSuccess;
}

}  // namespace platform
