/*
 * Writes member files below one opened root folder. A name is first split and checked into path_,
 * then its folders are opened one inside the other, and the last part is looked at, opened,
 * removed or created in the innermost of them. held_ and innermost_ carry over from one member to
 * the next, so neighbours in one folder share its handle. A write has two halves: Prepare works on
 * this shared path state, and Make needs only the Place it filled. Open has to succeed before a
 * name is reached.
 */
#include "archive/disk_writer.h"

#include "archive/member_name.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

// What the platform fails with on a full disk, of data or of files.
constexpr platform::Code kNoSpace = 112;

Obstacle Failure(platform::Code code) {
  Obstacle obstacle;
  obstacle.kind = Obstacle::kFailure;
  obstacle.code = code;
  return obstacle;
}

// Lets the writing methods report a full disk as kFailed even where another failure at the same
// point would be kRefused.
bool DiskIsFull(const Obstacle& why) {
  return why.kind == Obstacle::kFailure && why.code == kNoSpace;
}

// A folder under the member's name falls to the default, so it ends as kOther.
Obstacle::Kind KindThere(platform::PathKind kind) {
  switch (kind) {
    case platform::PathKind::kMissing:
      return Obstacle::kNone;
    case platform::PathKind::kFile:
      return Obstacle::kFile;
    case platform::PathKind::kLink:
      return Obstacle::kLink;
    default:
      return Obstacle::kOther;
  }
}

}  // namespace

// The archive's identity is taken once here, for Replace to compare with the file it is about to
// replace.
DiskWriter::DiskWriter(Archive& archive, Existing existing)
    : archive_(archive), existing_(existing) {
  platform::Identify(archive.Handle(), archive_identity_);
}

// Only the root is closed by hand: innermost_ closes its folder through its deleter, which may run
// later if a Place still holds it.
DiskWriter::~DiskWriter() {
  platform::CloseFolder(root_);
}

platform::Code DiskWriter::Open(const std::string& root) {
  root_path_ = root;
  return platform::OpenFolder(root, root_);
}

// A folder that cannot be listed counts as not empty, so members are then still looked for one by
// one.
bool DiskWriter::IsEmpty() const {
  std::vector<std::string> names;
  return platform::ListFolder(root_path_.empty() ? "." : root_path_, names) == platform::kSuccess &&
         names.empty();
}

bool DiskWriter::Split(std::string_view name, Obstacle& why) {
  why = Obstacle();
  Describe(name, ThisSystem(), path_);
  switch (path_.check) {
    case NameCheck::kWritable:
      break;
    case NameCheck::kUnsafe:
      why.kind = Obstacle::kUnsafeName;
      return false;
    case NameCheck::kTooLong:
      why.kind = Obstacle::kLongName;
      return false;
  }
  // A name that passes the check may still have no file part, so the shape is tested as well.
  if (path_.shape == PathName::kFile) return true;
  why.kind = Obstacle::kNoFileName;
  return false;
}

// innermost_ is null while held_ is empty, so the root must stand in for it.
const platform::Folder& DiskWriter::Innermost() const {
  return held_.empty() ? root_ : *innermost_;
}

bool DiskWriter::Reach(std::size_t count, bool make, Obstacle& why) {
  // With a/b held and a/b/c/x wanted, count is 3, two parts match and only c is opened. With a/d/x
  // wanted, one part matches but the handle of a is gone, so kept drops to 0 and both a and d are
  // opened from the root.
  std::size_t kept = 0;
  while (kept < held_.size() && kept < count && held_[kept] == path_.parts[kept]) ++kept;
  // A folder above the innermost is no longer open: the way is walked again from the root.
  if (kept < held_.size()) kept = 0;
  held_.resize(kept);
  if (kept == 0) innermost_.reset();
  while (held_.size() < count) {
    std::string part(path_.parts[held_.size()]);
    platform::Folder next;
    platform::PathKind found = platform::PathKind::kMissing;
    const platform::Code code = platform::OpenFolderIn(Innermost(), part, make, next, found);
    if (code != platform::kSuccess) {
      why = Failure(code);
      return false;
    }
    if (found != platform::PathKind::kFolder) {
      // A missing folder is no obstacle: `why` stays kNone, which Look hands on to say that the
      // member's file would be new.
      why = Obstacle();
      if (found == platform::PathKind::kMissing) return false;
      why.kind =
          found == platform::PathKind::kLink ? Obstacle::kLinkOnPath : Obstacle::kNoFolderOnPath;
      // The part that failed is at index held_.size(), hence the <=: with a held and b in the way,
      // the text is a/b.
      for (std::size_t i = 0; i <= held_.size(); ++i) {
        if (i != 0) why.folder.push_back('/');
        why.folder.append(path_.parts[i]);
      }
      return false;
    }
    // The one before closes once no Place holds it either.
    innermost_.reset(new platform::Folder(std::move(next)), [](platform::Folder* folder) {
      platform::CloseFolder(*folder);
      delete folder;
    });
    // Added only once innermost_ is replaced, so the two still name the same folder when a later
    // part fails.
    held_.push_back(std::move(part));
  }
  return true;
}

Obstacle DiskWriter::Look(std::string_view name) {
  Obstacle why;
  if (!Split(name, why) || !Reach(path_.parts.size() - 1, false, why)) return why;
  platform::PathKind kind = platform::PathKind::kMissing;
  // The identity is filled in with the kind, so that a caller can tell when two names reach one
  // file.
  const platform::Code code =
      platform::StatusIn(Innermost(), std::string(path_.parts.back()), kind, why.identity);
  if (code != platform::kSuccess) return Failure(code);
  why.kind = KindThere(kind);
  return why;
}

platform::Code DiskWriter::OpenToRead(std::string_view name, platform::File& file) {
  Obstacle why;
  if (!Split(name, why) || !Reach(path_.parts.size() - 1, false, why)) {
    // A refused name or a missing folder carries no platform code, so kAccessDenied stands for
    // both.
    return why.kind == Obstacle::kFailure ? why.code : platform::kAccessDenied;
  }
  return platform::OpenToReadIn(Innermost(), std::string(path_.parts.back()), file);
}

DiskWriter::Outcome DiskWriter::Write(const TZRQEntry& entry, CopyProgress* progress, Obstacle& why,
                                      const Turn& turn) {
  // Asked before Prepare, so that a member whose data has passed leaves no new folders behind.
  if (!archive_.CanCopy(entry)) return kPassed;
  Place place;
  Outcome outcome = kWritten;
  if (!Prepare(entry, place, outcome, why)) return outcome;
  return Make(entry, place, nullptr, progress, why, turn);
}

bool DiskWriter::Prepare(const TZRQEntry& entry, Place& place, Outcome& outcome, Obstacle& why) {
  outcome = kRefused;
  if (!Split(entry.Name, why)) return false;
  if (!Reach(path_.parts.size() - 1, true, why)) {
    // No file has been begun here, so why.left stays kNothingMade even with kFailed.
    if (DiskIsFull(why)) outcome = kFailed;
    return false;
  }
  // The root is held by this writer, which outlives every Place.
  place.folder = held_.empty()
                     ? std::shared_ptr<const platform::Folder>(std::shared_ptr<void>(), &root_)
                     : innermost_;
  // The Place gets its own copy, because the next Split refills path_ while the Place may still be
  // in use.
  place.name.assign(path_.parts.back());
  return true;
}

DiskWriter::Outcome DiskWriter::Write(const TZRQEntry& entry, const Place& place, const Read& read,
                                      Obstacle& why, const Turn& turn) const {
  // With `read` given, Copy does not touch the archive, and Make uses neither path_ nor held_,
  // which the next Prepare changes.
  return Make(entry, place, &read, nullptr, why, turn);
}

DiskWriter::Outcome DiskWriter::Make(const TZRQEntry& entry, const Place& place, const Read* read,
                                     CopyProgress* progress, Obstacle& why,
                                     const Turn& turn) const {
  const platform::Folder& in = *place.folder;
  const std::string& name = place.name;
  platform::File file;
  std::string temporary;  // the new file's name until it replaces the old one
  // A free name is taken directly; only a name in use goes through Replace. From there on an empty
  // `temporary` means that the file already bears its final name.
  platform::Code code = platform::CreateIn(in, name, file);
  if (code == platform::kAlreadyExists) {
    const Outcome outcome = Replace(in, name, file, temporary, why);
    if (outcome != kWritten) return DiskIsFull(why) ? kFailed : outcome;
    code = platform::kSuccess;
  }
  if (code != platform::kSuccess) {
    why = Failure(code);
    return DiskIsFull(why) ? kFailed : kRefused;
  }
  const std::string& written = temporary.empty() ? name : temporary;
  platform::RemoveOnInterrupt(in, written);
  code = Copy(entry, read, file, !temporary.empty(), progress);
  Outcome failed = code == support::kReadPastEnd ? kCutShort : kFailed;
  // The turn is asked only when the copy is complete and an old file would be replaced. An empty
  // Turn counts as consent.
  const bool dropped = code == platform::kSuccess && !temporary.empty() && turn && !turn();
  if (code == platform::kSuccess && !temporary.empty() && !dropped) {
    code = platform::RenameIn(in, temporary, name);
    // Whatever took the old file's place is left as it is.
    if (code != platform::kSuccess) failed = kRefused;
  }
  // A failed rename comes here too, so the temporary file goes.
  if (code != platform::kSuccess || dropped) platform::RemoveIn(in, written);
  // Cleared only after the rename or the removal: any earlier, and an interrupt could leave the
  // unfinished file behind.
  platform::RemoveOnInterrupt(std::string());
  if (dropped) return kLeft;
  if (code == platform::kSuccess) return kWritten;
  why = Failure(code);
  // Set after Failure, which returns a fresh Obstacle and would wipe it.
  why.left = temporary.empty() ? Obstacle::kRemoved : Obstacle::kOldKept;
  return failed;
}

platform::Code DiskWriter::Remove(std::string_view name) {
  Obstacle why;
  if (!Split(name, why) || !Reach(path_.parts.size() - 1, false, why)) {
    return why.kind == Obstacle::kFailure ? why.code : platform::kAccessDenied;
  }
  return platform::RemoveIn(Innermost(), std::string(path_.parts.back()));
}

// A new file, not the old one truncated: another link to the old one keeps its bytes.
DiskWriter::Outcome DiskWriter::Replace(const platform::Folder& in, const std::string& name,
                                        platform::File& file, std::string& temporary,
                                        Obstacle& why) const {
  // It came after the first pass looked.
  if (existing_ == Existing::kSkip) return kLeft;
  platform::PathKind kind = platform::PathKind::kMissing;
  platform::Code code = platform::StatusIn(in, name, kind, why.identity);
  if (code != platform::kSuccess) {
    why = Failure(code);
    return kRefused;
  }
  why.kind = KindThere(kind);
  // Identities are compared rather than names, so the archive is also recognised under a second
  // name.
  if (why.kind == Obstacle::kFile && why.identity == archive_identity_)
    why.kind = Obstacle::kArchive;
  if (why.kind != Obstacle::kFile && why.kind != Obstacle::kNone) return kRefused;
  if (existing_ == Existing::kStop) {
    why.kind = Obstacle::kExists;
    return kRefused;
  }
  // Gone meanwhile (kNone): the new file takes the free name all the same.
  code = platform::CreateUniqueIn(in, file, temporary);
  // Here kWritten means only that the temporary file is open; Make still has to fill and rename
  // it.
  if (code == platform::kSuccess) return kWritten;
  why = Failure(code);
  return kRefused;
}

platform::Code DiskWriter::Copy(const TZRQEntry& entry, const Read* read, platform::File file,
                                bool temporary, CopyProgress* progress) const {
  platform::Code code = platform::kSuccess;
  // The copy reports failure by throwing. Catching it here lets the file be closed below in that
  // case too, and gives Make a plain code.
  try {
    if (read == nullptr) {
      archive_.CopyMember(entry, file, true, progress);
    } else {
      // A read that failed wrote nothing of its block.
      support::Check(read->code);
      support::Check(support::WriteAllOrDiskFull(file, read->data.data(), read->data.size()));
    }
    // It is to take the old file's place: its bytes are on the disk before its name is.
    if (temporary) code = platform::FlushToDisk(file);
  } catch (const support::EInOutError& error) {
    code = error.Code();
  }
  const platform::Code closed = platform::Close(file);
  // The earlier failure is the one told, but a failed close alone also makes the write fail.
  return code != platform::kSuccess ? code : closed;
}

}  // namespace archive
