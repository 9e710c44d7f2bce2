#include <algorithm>

#include "archive/archive.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

// With progress to tell, the platform copies in pieces of this size, so that it moves on
// within a large member.
constexpr std::uint64_t kProgressPiece = 64 << 20;

}  // namespace

std::uint64_t DataThere(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive_size > entry.Offset ? archive_size - entry.Offset : 0;
  return std::min<std::uint64_t>(there, entry.Size);
}

std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = DataThere(entry, archive_size);
  return there == entry.Size ? there : there / kCopyBlockSize * kCopyBlockSize;
}

std::uint64_t Archive::CopyMember(const TZRQEntry& entry, platform::File to, bool in_platform,
                                  CopyProgress* progress, bool keep_short) {
  file_.Seek(entry.Offset);
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  const std::optional<std::uint64_t> archive_size = Size();
  if (archive_size && entry.Size >= kCopyBlockSize && in_platform) {
    const std::uint64_t inside = CopyWrites(entry, *archive_size);
    const std::uint64_t piece = progress != nullptr ? kProgressPiece : inside;
    while (done < inside) {
      const std::uint64_t copied = file_.CopyTo(to, std::min(piece, inside - done));
      if (copied == 0) break;
      done += static_cast<std::uint32_t>(copied);
      if (progress != nullptr) progress->Copied(copied);
    }
  }
  do {
    const std::uint32_t to_block_end = kCopyBlockSize - done % kCopyBlockSize;
    const std::uint32_t piece = std::min(entry.Size - done, to_block_end);
    std::uint32_t got = piece;
    if (keep_short) {
      got = static_cast<std::uint32_t>(file_.ReadCounted(buffer_, piece));
    } else {
      file_.ReadExact(buffer_, piece);
    }
    support::Check(support::WriteAllOrDiskFull(to, buffer_, got));
    done += got;
    if (progress != nullptr) progress->Copied(got);
    if (got != piece) break;
  } while (done != entry.Size);
  return done;
}

}  // namespace archive
