/*
 * Extracts a whole archive to disk, telling each member on the console. ExtractAll reads the
 * directory, then hands archive::ExtractMembers a DiskFiles that holds references to the archive
 * and its entries. For one member Begin places the archive at its data, Create opens the output
 * and Copy fills and closes it, so they must run in that order.
 */
#include "cli/extract_all.h"

#include <string>

#include "archive/extraction.h"
#include "support/message_output.h"
#include "support/output_file.h"

namespace cli {
namespace {

using archive::Archive;
using archive::EntryList;
using archive::NameCheck;
using archive::TZRQEntry;

// unzrq's files: each member's line on the console, then its file in the current folder.
class DiskFiles {
 public:
  explicit DiskFiles(Archive& archive) : archive_(archive), entries_(archive.Entries()) {}

  NameCheck Judge(std::size_t index) const {
    return archive::CheckMemberName(entries_[index].Name);
  }

  void Skip(std::size_t index, NameCheck why) {
    // Every verdict but kUnsafe is told as a name too long, so this is only for members that Judge
    // has turned down.
    support::MessageLine()
        .Add("Skipping ")
        .Add(entries_[index].Name)
        .Add(why == NameCheck::kUnsafe ? " (unsafe name)" : " (name too long)")
        .End();
  }

  void Begin(std::size_t index) {
    const TZRQEntry& entry = entries_[index];
    support::MessageLine()
        .Add("Extracting ")
        .Add(entry.Name)
        .Add(" @ ")
        .Add(entry.Offset)
        .Add(" (")
        .Add(entry.Size)
        .Add(" bytes)")
        .End();
    archive_.Seek(entry.Offset);
  }

  void Create(std::size_t index) {
    // One string serves all members, so its storage can be reused.
    path_.assign(entries_[index].Name);
    member_.Create(path_, archive_.Handle());
  }

  void Copy(std::size_t index) {
    archive_.CopyMember(entries_[index], member_.Handle(), !member_.IsStandardOutput());
    member_.Close();
  }

 private:
  Archive& archive_;
  const EntryList& entries_;
  std::string path_;
  support::OutputFile member_;
};

}  // namespace

void ExtractAll(Archive& archive) {
  archive.ReadDirectory();
  // The archive's length is asked once the directory is read.
  archive.Size();
  DiskFiles files(archive);
  archive::ExtractMembers(archive, files);
}

}  // namespace cli
