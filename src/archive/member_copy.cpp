#include "archive/member_copy.h"

#include <algorithm>

#include "archive/archive_slot.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

// Large enough that each piece costs the platform's copy nothing, small enough that a
// progress line moves on within a large member.
constexpr std::uint64_t kProgressPiece = 64 << 20;

std::uint64_t CopyInPieces(platform::File to, std::uint64_t count, CopyProgress& progress) {
  std::uint64_t done = 0;
  while (done < count) {
    const std::uint64_t piece = std::min(count - done, kProgressPiece);
    const std::uint64_t copied = ArchiveFile.CopyTo(to, piece);
    done += copied;
    if (copied != 0) progress.Copied(copied);
    if (copied != piece) break;
  }
  return done;
}

}  // namespace

std::uint64_t DataThere(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive_size > entry.Offset ? archive_size - entry.Offset : 0;
  return std::min<std::uint64_t>(there, entry.Size);
}

std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = DataThere(entry, archive_size);
  return there == entry.Size ? there : there / kCopyBlockSize * kCopyBlockSize;
}

void CopyMemberData(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                    platform::File to, bool in_platform, char (&buffer)[kCopyBlockSize],
                    CopyProgress* progress) {
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  if (archive_size && entry.Size >= kCopyBlockSize && in_platform) {
    const std::uint64_t writes = CopyWrites(entry, *archive_size);
    done = static_cast<std::uint32_t>(progress == nullptr ? ArchiveFile.CopyTo(to, writes)
                                                          : CopyInPieces(to, writes, *progress));
  }
  do {
    const std::uint32_t to_block_end = kCopyBlockSize - done % kCopyBlockSize;
    const std::uint32_t piece = std::min(entry.Size - done, to_block_end);
    ArchiveFile.ReadExact(buffer, piece);
    support::Check(support::WriteAllOrDiskFull(to, buffer, piece));
    done += piece;
    if (progress != nullptr) progress->Copied(piece);
  } while (done != entry.Size);
}

}  // namespace archive
