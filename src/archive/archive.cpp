#include "archive/archive.h"

#include <cstring>

#include "archive/format.h"
#include "archive/little_endian.h"

namespace archive {

platform::Code Archive::Open(const std::string& path) {
  entries_.Clear();
  tail_.clear();
  head_end_ = 0;
  size_.reset();
  return file_.Open(path);
}

void Archive::Adopt(platform::File file, bool stream) {
  entries_.Clear();
  tail_.clear();
  head_end_ = 0;
  size_.reset();
  file_.Adopt(file, stream);
}

bool Archive::CheckHeader() {
  unsigned char bytes[8] = {};
  const std::size_t count = file_.ReadCounted(bytes, sizeof bytes);
  std::memcpy(header_.Magic, bytes, sizeof header_.Magic);
  header_.DirSize = LittleEndian32(bytes + 4);
  data_start_ = header_.DirSize + kHeaderSize;
  head_end_ = file_.Position();
  return count == sizeof bytes && std::memcmp(header_.Magic, kSignature, sizeof kSignature) == 0;
}

void Archive::ReadToEnd() {
  while (file_.ReadCounted(buffer_, sizeof buffer_) != 0) {
  }
  size_ = file_.Position();
}

std::optional<std::uint64_t> Archive::Size() {
  if (!size_) size_ = file_.Size();
  return *size_;
}

}  // namespace archive
