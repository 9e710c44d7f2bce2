#include "archive/archive.h"
#include "archive/format.h"
#include "archive/little_endian.h"

namespace archive {

void Archive::ReadDirectory() {
  entries_.Clear();
  std::uint32_t offset = data_start_;
  // Only the start of an entry is compared with the end of the directory: an entry that
  // begins before it is read whole.
  while (file_.Position() < data_start_) {
    entries_.BeginEntry();
    file_.ReadThroughZero(
        [this](const char* data, std::size_t length) { entries_.AppendName(data, length); });
    unsigned char size_bytes[4];
    file_.ReadExact(size_bytes, sizeof size_bytes);
    const std::uint32_t size = LittleEndian32(size_bytes);
    entries_.FinishEntry(offset, size);
    offset += size;
  }
}

std::uint64_t Archive::EndOfEntries() const {
  std::uint64_t end = kHeaderSize;
  for (std::size_t i = 0; i < entries_.Count(); ++i) {
    end += entries_[i].Name.size() + kEntryOverhead;
  }
  return end;
}

}  // namespace archive
