// unzrq's run through one archive's members: which it skips, which it writes, and where
// it stops. The same steps serve the real run, through the disk, and zrq check, through a
// layer that only looks.
#pragma once

#include <cstddef>

#include "archive/archive.h"
#include "archive/member_name.h"

namespace archive {

// Follows the run through the directory that `archive` has read, putting the members
// where `files` puts them: the disk, or a layer that only looks. A failure is raised as
// EInOutError, and ends the run. `Files` has
//   Judge(index)                how the member's name is judged: CheckMemberName;
//   Skip(index, NameCheck why)  the member is passed over for its name;
//   Begin(index)                it is written next: its line, the archive at its data;
//   Create(index)               its file is created or replaced;
//   Copy(index)                 its data is copied into it, and it is closed.
template <class Files>
void ExtractMembers(const Archive& archive, Files& files) {
  const EntryList& entries = archive.Entries();
  for (std::size_t index = 0; index < entries.Count(); ++index) {
    const NameCheck check = files.Judge(index);
    if (check != NameCheck::kWritable) {
      files.Skip(index, check);
      continue;
    }
    files.Begin(index);
    files.Create(index);
    files.Copy(index);
  }
}

}  // namespace archive
