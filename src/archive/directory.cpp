#include "archive/directory.h"

#include "archive/archive_slot.h"
#include "archive/format.h"
#include "archive/little_endian.h"

namespace archive {

void ReadDirectory(EntryList& entries) {
  entries.Clear();
  std::uint32_t offset = DataStart;
  // Only the start of an entry is compared with the end of the directory: an entry that
  // begins before it is read whole.
  while (ArchiveFile.Position() < DataStart) {
    entries.BeginEntry();
    ArchiveFile.ReadThroughZero(
        [&entries](const char* data, std::size_t length) { entries.AppendName(data, length); });
    unsigned char size_bytes[4];
    ArchiveFile.ReadExact(size_bytes, sizeof size_bytes);
    const std::uint32_t size = LittleEndian32(size_bytes);
    entries.FinishEntry(offset, size);
    offset += size;
  }
}

std::uint64_t EndOfEntries(const EntryList& entries) {
  std::uint64_t end = kHeaderSize;
  for (std::size_t i = 0; i < entries.Count(); ++i) end += entries[i].Name.size() + kEntryOverhead;
  return end;
}

}  // namespace archive
