#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

File StandardOutput() {
  File file;
  if (fcntl(STDOUT_FILENO, F_GETFD) != -1) file.value = STDOUT_FILENO;
  return file;
}

bool IsConsole(File file) {
  return isatty(static_cast<int>(file.value)) == 1;
}

void WriteStandardError(const char* text, std::size_t length) {
  while (length != 0) {
    const ssize_t put = write(STDERR_FILENO, text, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text += put;
    length -= static_cast<std::size_t>(put);
  }
}

}  // namespace platform
