#include "archive/member_copy.h"

#include <algorithm>

#include "archive/archive_slot.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {

std::uint64_t DataThere(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive_size > entry.Offset ? archive_size - entry.Offset : 0;
  return std::min<std::uint64_t>(there, entry.Size);
}

std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = DataThere(entry, archive_size);
  return there == entry.Size ? there : there / kCopyBlockSize * kCopyBlockSize;
}

void CopyMemberData(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                    platform::File to, bool in_platform, char (&buffer)[kCopyBlockSize]) {
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  if (archive_size && entry.Size >= kCopyBlockSize && in_platform) {
    done = static_cast<std::uint32_t>(ArchiveFile.CopyTo(to, CopyWrites(entry, *archive_size)));
  }
  do {
    const std::uint32_t to_block_end = kCopyBlockSize - done % kCopyBlockSize;
    const std::uint32_t piece = std::min(entry.Size - done, to_block_end);
    ArchiveFile.ReadExact(buffer, piece);
    support::Check(support::WriteAllOrDiskFull(to, buffer, piece));
    done += piece;
  } while (done != entry.Size);
}

}  // namespace archive
