#include "archive/extraction.h"

#include <algorithm>
#include <optional>
#include <string>

#include "archive/archive_slot.h"
#include "archive/directory.h"
#include "archive/member_name.h"
#include "platform/platform.h"
#include "support/message_output.h"
#include "support/output_file.h"

namespace archive {
namespace {

constexpr std::uint32_t kBlockSize = 32768;

bool Skipped(const TZRQEntry& entry) {
  const NameCheck check = CheckMemberName(entry.Name);
  if (check == NameCheck::kWritable) return false;
  support::MessageLine()
      .Add("Skipping ")
      .Add(entry.Name)
      .Add(check == NameCheck::kUnsafe ? " (unsafe name)" : " (name too long)")
      .End();
  return true;
}

// How much of a member the block loop writes before it meets the end of the archive: all
// of it, or the whole blocks before the short one.
std::uint64_t LoopWrites(const TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive_size > entry.Offset ? archive_size - entry.Offset : 0;
  return there >= entry.Size ? entry.Size : there / kBlockSize * kBlockSize;
}

void CopyMember(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                std::string& path, char (&buffer)[kBlockSize]) {
  support::MessageLine()
      .Add("Extracting ")
      .Add(entry.Name)
      .Add(" @ ")
      .Add(entry.Offset)
      .Add(" (")
      .Add(entry.Size)
      .Add(" bytes)")
      .End();
  ArchiveFile.Seek(entry.Offset);
  path.assign(entry.Name);
  support::OutputFile member;
  member.Create(path, ArchiveFile.Handle());
  // The platform copies what the loop would write; the loop does the rest, and meets the
  // end of the archive or a failing write just as it would have alone.
  std::uint32_t done = 0;
  if (archive_size && entry.Size >= kBlockSize && !member.IsStandardOutput()) {
    done = static_cast<std::uint32_t>(
        ArchiveFile.CopyTo(member.Handle(), LoopWrites(entry, *archive_size)));
  }
  // Blocks are counted from the member's start; each is written only once read whole.
  do {
    const std::uint32_t to_block_end = kBlockSize - done % kBlockSize;
    const std::uint32_t piece = std::min(entry.Size - done, to_block_end);
    ArchiveFile.ReadExact(buffer, piece);
    member.Write(buffer, piece);
    done += piece;
  } while (done != entry.Size);
  member.Close();
}

}  // namespace

void ExtractAll() {
  EntryList Entries;
  ReadDirectory(Entries);
  const std::optional<std::uint64_t> archive_size = ArchiveFile.Size();
  char buffer[kBlockSize];
  std::string path;
  for (std::size_t index = 0; index < Entries.Count(); ++index) {
    const TZRQEntry& entry = Entries[index];
    if (!Skipped(entry)) CopyMember(entry, archive_size, path, buffer);
  }
}

}  // namespace archive
