// Member files written below one folder and nowhere else: each folder on a member's path
// is reached from the one before it, held open, never through a link and never by a path
// looked at earlier, so a link swapped in meanwhile leads nowhere. Only the innermost
// stays open, so the depth of a name costs no handles. A name that unzrq would not write
// here is refused, whoever asks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/names.h"
#include "platform/folder_handles.h"
#include "platform/platform.h"

namespace archive {

// What becomes of a member whose file exists.
enum class Existing { kStop, kOverwrite, kSkip };

// What stands in a member's way, or where it would go.
struct Obstacle {
  enum Kind {
    kNone,            // nothing: its file is new
    kFile,            // a plain file, `identity`
    kFailure,         // the platform's `code`
    kLinkOnPath,      // a link where `folder` must be
    kNoFolderOnPath,  // something else where `folder` must be
    kLink,            // a link where its file must be
    kOther,           // neither a file nor a link there
    kArchive,         // the open archive is the file there
    kExists,          // a file is there, and is kept
    kNoFileName,      // the name names no file: see PathName
    kUnsafeName,      // the name leads out of the folder or to a device
    kLongName,        // the name is longer than a path may be
  };
  // What a failed write leaves under the member's name.
  enum Left : std::uint8_t { kNothingMade, kRemoved, kOldKept };
  Kind kind = kNone;
  Left left = kNothingMade;
  platform::Code code = platform::kSuccess;
  std::string folder;  // below the root, '/' between its parts
  platform::FileIdentity identity;
};

class DiskWriter {
 public:
  // Members come from `archive`, which is never written.
  DiskWriter(Archive& archive, Existing existing);
  ~DiskWriter();
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  // Opens the folder to write below ("" for the current one), following a link there:
  // the user named it.
  platform::Code Open(const std::string& root);
  // Whether it holds nothing, so that no member need be looked for.
  bool IsEmpty() const;

  // What the member's file would meet, making nothing: kNone, kFile, or why it may not be
  // written.
  Obstacle Look(std::string_view name);
  // Opens the file there that Look told of as kFile, reached the same way, to be read.
  platform::Code OpenToRead(std::string_view name, platform::File& file);

  enum Outcome { kWritten, kLeft, kRefused, kCutShort, kFailed, kPassed };
  // Asked before a new file takes an old one's place, which nothing after can undo: false
  // drops the new file, and the member is kLeft.
  using Turn = std::function<bool()>;
  // Writes the member from the open archive, a file there replaced by a new one with
  // kOverwrite. kPassed: a stream has passed its data, and nothing is made. kRefused: `why`
  // tells why, and nothing is written; kCutShort (the archive ends inside the member's
  // data) and kFailed (a read or write failed, or the disk is full, `why`'s code): what was
  // made is removed again, and `why.left` tells what stays. An interrupt meanwhile removes
  // the new file too.
  Outcome Write(const TZRQEntry& entry, CopyProgress* progress, Obstacle& why,
                const Turn& turn = Turn());

  // Where a member's file is made: its folder, open while a Place holds it, and its name
  // there.
  struct Place {
    std::shared_ptr<const platform::Folder> folder;
    std::string name;
  };
  // The first half of Write, the folders on the way reached and made as Write does: false
  // when the member is not written, `outcome` and `why` telling why.
  bool Prepare(const TZRQEntry& entry, Place& place, Outcome& outcome, Obstacle& why);

  // A member's data as the reader read it: all of it, or up to where reading it failed
  // with `code` (kReadPastEnd where the archive ends).
  struct Read {
    std::string_view data;
    platform::Code code = platform::kSuccess;
  };
  // The second half, from those bytes, as the copy from the archive would have written
  // them; on any thread, while the one that prepared it goes on.
  Outcome Write(const TZRQEntry& entry, const Place& place, const Read& read, Obstacle& why,
                const Turn& turn) const;

  // Removes the member's file, which Write made anew.
  platform::Code Remove(std::string_view name);

 private:
  // Reads the name into path_; false when it names no file that may be written.
  bool Split(std::string_view name, Obstacle& why);
  // Holds the folder of the first `count` parts of parts_, from the one held for the
  // member before where it lies on the way. False when one is not there as a folder: `why`
  // tells it, kNone when it is missing and not to be made.
  bool Reach(std::size_t count, bool make, Obstacle& why);
  const platform::Folder& Innermost() const;
  // The second half of Write, its data from `read` or, without it, from the archive.
  Outcome Make(const TZRQEntry& entry, const Place& place, const Read* read, CopyProgress* progress,
               Obstacle& why, const Turn& turn) const;
  Outcome Replace(const platform::Folder& in, const std::string& name, platform::File& file,
                  std::string& temporary, Obstacle& why) const;
  // Copies the member's data and closes the file, which a temporary one is first made
  // durable as; kSuccess or the failure's code.
  platform::Code Copy(const TZRQEntry& entry, const Read* read, platform::File file, bool temporary,
                      CopyProgress* progress) const;

  Archive& archive_;
  Existing existing_;
  std::string root_path_;
  platform::Folder root_;
  // The parts of the innermost folder held, and that folder, open for as long as it or a
  // Place holds it.
  std::vector<std::string> held_;
  std::shared_ptr<platform::Folder> innermost_;
  MemberPath path_;
  platform::FileIdentity archive_identity_;
};

}  // namespace archive
