#include "archive/member_copy.h"

#include <algorithm>

#include "archive/archive_slot.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

// How much of a member the block loop writes before it meets the end of the archive: all
// of it, or the whole blocks before the short one.
std::uint64_t LoopWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive_size > entry.Offset ? archive_size - entry.Offset : 0;
  return there >= entry.Size ? entry.Size : there / kCopyBlockSize * kCopyBlockSize;
}

}  // namespace

void CopyMemberData(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                    platform::File to, bool in_platform, char (&buffer)[kCopyBlockSize]) {
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  if (archive_size && entry.Size >= kCopyBlockSize && in_platform) {
    done = static_cast<std::uint32_t>(ArchiveFile.CopyTo(to, LoopWrites(entry, *archive_size)));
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
