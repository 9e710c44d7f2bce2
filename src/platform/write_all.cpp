/*
 * Repeats Write until the buffer is out. A Write that takes nothing ends the loop with kSuccess,
 * so callers must compare `done` with `count`.
 */
#include "platform/platform.h"

namespace platform {

Code WriteAll(File file, const void* buffer, std::size_t count, std::size_t& done) {
  const char* from = static_cast<const char*>(buffer);
  done = 0;
  while (done != count) {
    std::size_t put = 0;
    const Code code = Write(file, from + done, count - done, put);
    if (code != kSuccess) return code;
    if (put == 0) break;
    done += put;
  }
  return kSuccess;
}

}  // namespace platform
