/*
 * Keeps descriptors 0 to 2 occupied and hands out the standard streams. TakeStandardHandles has to
 * run before other files are opened and before StandardOutput is asked: once descriptor 1 leads to
 * /dev/null, only the flag tells that it was closed.
 */
#include "platform/posix/console.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

bool standard_output_missing = false;

}  // namespace

namespace posix {

void TakeStandardHandles() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) continue;
    if (descriptor == STDOUT_FILENO) standard_output_missing = true;
    const int placeholder = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // The lowest free number is usually the wanted one; otherwise the placeholder is moved there.
    if (placeholder >= 0 && placeholder != descriptor) {
      dup2(placeholder, descriptor);
      close(placeholder);
    }
  }
}

}  // namespace posix

File StandardOutput() {
  File file;
  if (!standard_output_missing) file.value = STDOUT_FILENO;
  return file;
}

bool IsConsole(File file) {
  return isatty(static_cast<int>(file.value)) == 1;
}

bool IsTerminal(File file) {
  return IsConsole(file);
}

void WriteStandardError(const char* text, std::size_t length) {
  File file;
  file.value = STDERR_FILENO;
  std::size_t done = 0;
  WriteAll(file, text, length, done);
}

}  // namespace platform
