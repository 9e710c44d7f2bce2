/*
 * Maps errno values to Windows-style codes through one switch; several values share a code, so the
 * way back is ambiguous.
 */
#include "platform/posix/error_codes.h"

#include <cerrno>

namespace platform::posix {

Code FromErrno(int error, bool creating) {
  switch (error) {
    case 0:
      return kSuccess;
    case ENOENT:
      // A failed read of a missing file gives 2, a failed creation 3.
      return creating ? 3 : 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EROFS:
      return 19;
    case EINVAL:
      return 87;
    case EPIPE:
      return 109;
    case ENOSPC:
    case EDQUOT:
      return 112;
    case ENAMETOOLONG:
      return 206;
    case EEXIST:
      return kAlreadyExists;
    case EFBIG:
      return 223;
    case EIO:
      return 1117;
    case ELOOP:
      return 1921;
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    default:
      // Unlisted errors still get a nonzero code, so none passes for success.
      return 31;
  }
}

}  // namespace platform::posix
