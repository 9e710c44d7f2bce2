// unzrq's run through one archive's members: which it skips, which it writes, and where
// it stops. The same steps serve the real run, through the disk, and zrq check, through a
// layer that only looks.
#pragma once

#include <cstddef>

#include "archive/archive.h"
#include "archive/member_name.h"

namespace archive {

// Where the run puts its members. A failure is raised as EInOutError, and ends the run.
class MemberFiles {
 public:
  // The member is passed over for its name.
  virtual void Skip(std::size_t index, NameCheck why) = 0;
  // The member is written next: its line, and the archive positioned at its data.
  virtual void Begin(std::size_t index) = 0;
  // Creates or replaces the member's file.
  virtual void Create(std::size_t index) = 0;
  // Copies the member's data into its file and closes it.
  virtual void Copy(std::size_t index) = 0;

 protected:
  ~MemberFiles() = default;
};

// Follows the run through the directory that `archive` has read.
void ExtractMembers(const Archive& archive, MemberFiles& files);

// Unpacks every member of the archive, whose header has just passed CheckHeader, into the
// current folder.
void ExtractAll(Archive& archive);

}  // namespace archive
