#include "archive/extraction.h"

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
  const NameCheck check = CheckMemberName(entry.Name, platform::kWindowsNames);
  if (check == NameCheck::kWritable) return false;
  support::MessageLine()
      .Add("Skipping ")
      .Add(entry.Name)
      .Add(check == NameCheck::kUnsafe ? " (unsafe name)" : " (name too long)")
      .End();
  return true;
}

void CopyMember(const TZRQEntry& entry, std::string& path, char (&buffer)[kBlockSize]) {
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
  // Whole blocks first, then the remainder; a block is written only once read whole.
  for (std::uint32_t blocks = entry.Size / kBlockSize; blocks != 0; --blocks) {
    ArchiveFile.ReadExact(buffer, kBlockSize);
    member.Write(buffer, kBlockSize);
  }
  const std::uint32_t rest = entry.Size % kBlockSize;
  ArchiveFile.ReadExact(buffer, rest);
  member.Write(buffer, rest);
  member.Close();
}

}  // namespace

void ExtractAll() {
  EntryList Entries;
  ReadDirectory(Entries);
  char buffer[kBlockSize];
  std::string path;
  for (std::size_t index = 0; index < Entries.Count(); ++index) {
    const TZRQEntry& entry = Entries[index];
    if (!Skipped(entry)) CopyMember(entry, path, buffer);
  }
}

}  // namespace archive
