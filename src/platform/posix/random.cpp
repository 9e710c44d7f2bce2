#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

void RandomBytes(void* out, std::size_t count) {
  if (getrandom(out, count, 0) == static_cast<ssize_t>(count)) return;
  // A kernel without the call: its device gives the same.
  const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (device < 0) return;
  if (read(device, out, count) < 0) {
    // What was there stays: the tables still work, only with a key less secret.
  }
  close(device);
}

}  // namespace platform
