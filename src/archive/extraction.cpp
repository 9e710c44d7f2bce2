/*
 * Extracts all members in directory order, announcing each one. ExtractMembers checks the names
 * and sets the order of calls, while a MemberFiles does the work. Begin, Create and Copy must
 * follow one another for each member: Begin moves the archive to the data, Create opens the
 * output, and Copy fills and closes it.
 */
#include "archive/extraction.h"

#include <string>

#include "support/message_output.h"
#include "support/output_file.h"

namespace archive {
namespace {

class DiskFiles final : public MemberFiles {
 public:
  explicit DiskFiles(Archive& archive) : archive_(archive), entries_(archive.Entries()) {}

  void Skip(std::size_t index, NameCheck why) override {
    support::MessageLine()
        .Add("Skipping ")
        .Add(entries_[index].Name)
        .Add(why == NameCheck::kUnsafe ? " (unsafe name)" : " (name too long)")
        .End();
  }

  void Begin(std::size_t index) override {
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
    // The offset is absolute, so members skipped before this one do not matter.
    archive_.Seek(entry.Offset);
  }

  void Create(std::size_t index) override {
    path_.assign(entries_[index].Name);
    member_.Create(path_, archive_.Handle());
  }

  void Copy(std::size_t index) override {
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

void ExtractMembers(const Archive& archive, MemberFiles& files) {
  const EntryList& entries = archive.Entries();
  for (std::size_t index = 0; index < entries.Count(); ++index) {
    const NameCheck check = CheckMemberName(entries[index].Name);
    if (check != NameCheck::kWritable) {
      // A refused name is passed over before Begin, so no output is created for it and the run
      // goes on.
      files.Skip(index, check);
      continue;
    }
    files.Begin(index);
    files.Create(index);
    files.Copy(index);
  }
}

void ExtractAll(Archive& archive) {
  // Must come first: it fills the entries that DiskFiles refers to and ExtractMembers walks.
  archive.ReadDirectory();
  // The archive's length is asked once the directory is read.
  archive.Size();
  DiskFiles files(archive);
  ExtractMembers(archive, files);
}

}  // namespace archive
