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

std::optional<std::size_t> FirstCutShort(const EntryList& entries, std::uint64_t archive_size) {
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (DataThere(entries[i], archive_size) != entries[i].Size) return i;
  }
  return std::nullopt;
}

std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = DataThere(entry, archive_size);
  return there == entry.Size ? there : there / kCopyBlockSize * kCopyBlockSize;
}

bool Archive::CanCopy(const TZRQEntry& entry) const {
  const std::uint64_t position = file_.Position();
  if (!file_.IsStream() || entry.Size == 0 || entry.Offset >= position) return true;
  // What lies between the head and the stream's position is gone.
  if (entry.Offset >= head_end_) return false;
  return entry.Offset + std::uint64_t{entry.Size} <= head_end_ || position == head_end_;
}

std::uint32_t Archive::ReadBlock(std::uint64_t at, std::uint32_t count, bool keep_short) {
  std::uint32_t got = 0;
  // Only a stream is ever behind: CanCopy has said that the head holds these bytes.
  if (at < file_.Position()) got = static_cast<std::uint32_t>(HeadBytes(at, buffer_, count));
  if (!keep_short) {
    file_.ReadExact(buffer_ + got, count - got);
    return count;
  }
  return got + static_cast<std::uint32_t>(file_.ReadCounted(buffer_ + got, count - got));
}

bool Archive::Reach(const TZRQEntry& entry) {
  if (!CanCopy(entry)) support::Check(support::kSeekBack);
  // A stream moves only to read: an empty member, or one in the head, leaves it where it is
  // for the members after it.
  const bool behind = file_.IsStream() && (entry.Size == 0 || entry.Offset < file_.Position());
  if (!behind) file_.Seek(entry.Offset);
  return behind;
}

std::size_t Archive::ReadData(const TZRQEntry& entry, std::uint64_t at, void* out,
                              std::size_t count) {
  if (at >= entry.Size) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, entry.Size - at));
  const std::uint64_t from = std::uint64_t{entry.Offset} + at;
  char* to = static_cast<char*>(out);
  std::size_t got = 0;
  if (file_.IsStream() && from < file_.Position()) {
    if (from >= head_end_) support::Check(support::kSeekBack);
    got = HeadBytes(from, to, count);
    if (got < count && from + got < file_.Position()) support::Check(support::kSeekBack);
  }
  if (got == count) return got;
  file_.Seek(from + got);
  return got + file_.ReadCounted(to + got, count - got);
}

std::uint64_t Archive::CopyMember(const TZRQEntry& entry, platform::File to, bool in_platform,
                                  CopyProgress* progress, bool keep_short) {
  const bool behind = Reach(entry);
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  const std::optional<std::uint64_t> archive_size = Size();
  if (archive_size && entry.Size >= kCopyBlockSize && in_platform && !behind) {
    const std::uint64_t inside = CopyWrites(entry, *archive_size);
    const std::uint64_t piece = progress != nullptr ? kProgressPiece : inside;
    while (done < inside) {
      const std::uint64_t copied = file_.CopyTo(to, std::min(piece, inside - done));
      if (copied == 0) break;
      done += static_cast<std::uint32_t>(copied);
      if (progress != nullptr) progress->Copied(copied);
    }
  }
  return EachBlock(entry, done, keep_short, [to, progress](const char* data, std::uint32_t got) {
    support::Check(support::WriteAllOrDiskFull(to, data, got));
    if (progress != nullptr) progress->Copied(got);
  });
}

}  // namespace archive
