/*
 * Creates files that must not exist yet. O_EXCL makes the check and the creation one step, so
 * CreateUnique can simply try names through CreateNew until one is free.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"

namespace platform {
namespace {

constexpr int kNewFlags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;

// Where a parallel run of this program, or a leftover, holds the name: try the next one.
constexpr int kUniqueTries = 100;

// Adds no separator: "out/" with process 812 and serial 0 gives "out/.zrq-812-0.tmp", and an empty
// folder means the current one.
std::string UniqueName(const std::string& folder, unsigned serial) {
  return folder + ".zrq-" + std::to_string(getpid()) + "-" + std::to_string(serial) + ".tmp";
}

}  // namespace

Code CreateNew(const std::string& path, File& file) {
  const int descriptor = open(path.c_str(), kNewFlags, 0666);
  if (descriptor < 0) return posix::FromErrno(errno, true);
  file.value = descriptor;
  return kSuccess;
}

Code CreateUnique(const std::string& folder, File& file, std::string& path) {
  static unsigned serial = 0;
  Code code = kSuccess;
  for (int attempt = 0; attempt < kUniqueTries; ++attempt) {
    path = UniqueName(folder, serial++);
    code = CreateNew(path, file);
    if (code != kAlreadyExists) return code;
  }
  // Still kAlreadyExists here, with the path left at the last name tried.
  return code;
}

Code FlushToDisk(File file) {
  return fsync(static_cast<int>(file.value)) == 0 ? kSuccess : posix::FromErrno(errno, false);
}

}  // namespace platform
