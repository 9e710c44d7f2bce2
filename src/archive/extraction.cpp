#include "archive/extraction.h"

#include <optional>
#include <string>

#include "archive/archive_slot.h"
#include "archive/directory.h"
#include "archive/member_copy.h"
#include "archive/member_name.h"
#include "platform/platform.h"
#include "support/message_output.h"
#include "support/output_file.h"

namespace archive {
namespace {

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

void CopyMember(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                std::string& path, char (&buffer)[kCopyBlockSize]) {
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
  CopyMemberData(entry, archive_size, member.Handle(), !member.IsStandardOutput(), buffer);
  member.Close();
}

}  // namespace

void ExtractAll() {
  EntryList Entries;
  ReadDirectory(Entries);
  const std::optional<std::uint64_t> archive_size = ArchiveFile.Size();
  char buffer[kCopyBlockSize];
  std::string path;
  for (std::size_t index = 0; index < Entries.Count(); ++index) {
    const TZRQEntry& entry = Entries[index];
    if (!Skipped(entry)) CopyMember(entry, archive_size, path, buffer);
  }
}

}  // namespace archive
