#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"
#include "platform/posix/member_paths.h"

namespace platform {
namespace {

Found Kind(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return Found::kFile;
  return S_ISDIR(status.st_mode) ? Found::kFolder : Found::kOther;
}

}  // namespace

Code ProbeMember(const std::string& path, File archive, Found& found) {
  found = Found::kNothing;
  char native[PATH_MAX];
  if (!posix::NativeMemberPath(path, native)) return posix::FromErrno(ENAMETOOLONG, true);
  struct stat status;
  if (stat(native, &status) == 0) {
    found = Kind(status);
    if (found != Found::kFile) return kAccessDenied;
    if (posix::SameFile(status, archive)) return kSharingViolation;
    return access(native, W_OK) == 0 ? kSuccess : posix::LastError(true);
  }
  if (errno != ENOENT) return posix::LastError(true);
  // A new file: its name must not end in a separator, which creates no file, and its
  // folder must be there and take it.
  const char* slash = std::strrchr(native, '/');
  if (slash != nullptr && slash[1] == 0) return posix::FromErrno(EISDIR, true);
  const std::string folder =
      slash == nullptr ? "." : std::string(native, static_cast<std::size_t>(slash + 1 - native));
  return access(folder.c_str(), W_OK | X_OK) == 0 ? kSuccess : posix::LastError(true);
}

}  // namespace platform
