/*
 * Opens a path for reading in sequence, taking pipes and devices as well as regular files, and
 * hands over the descriptor only on success.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"

namespace platform {

Code OpenStream(const std::string& path, File& file) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return posix::LastError();
  struct stat status;
  Code code = kSuccess;
  if (fstat(descriptor, &status) != 0) {
    code = posix::LastError();
  } else if (S_ISDIR(status.st_mode)) {
    // Opening a folder read-only succeeds, so it has to be refused here.
    code = kIsAFolder;
  }
  if (code != kSuccess) {
    close(descriptor);
    return code;
  }
  file.value = descriptor;
  return kSuccess;
}

}  // namespace platform
