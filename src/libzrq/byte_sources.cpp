#include "libzrq/byte_sources.h"

#include <algorithm>
#include <cstring>

namespace libzrq {
namespace {

// The code a failed read of the caller's is told with: an input/output error.
constexpr platform::Code kReadFailed = 1117;

}  // namespace

platform::Code MemorySource::Read(void* out, std::size_t count, std::size_t& done) {
  done = std::min(count, size_ - at_);
  if (done != 0) std::memcpy(out, data_ + at_, done);
  at_ += done;
  return platform::kSuccess;
}

platform::Code MemorySource::Seek(std::uint64_t offset) {
  // As a file's: past the end is no failure, and the next read there finds nothing.
  at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
  return platform::kSuccess;
}

platform::Code CallbackSource::Read(void* out, std::size_t count, std::size_t& done) {
  done = 0;
  // A stream may give less than asked; only 0 is its end.
  const std::ptrdiff_t got = read_(ctx_, out, count);
  if (got < 0 || static_cast<std::size_t>(got) > count) return kReadFailed;
  done = static_cast<std::size_t>(got);
  return platform::kSuccess;
}

}  // namespace libzrq
