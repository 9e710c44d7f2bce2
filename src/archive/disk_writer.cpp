#include "archive/disk_writer.h"

#include "archive/member_name.h"
#include "support/in_out_error.h"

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

bool DiskIsFull(const Obstacle& why) {
  return why.kind == Obstacle::kFailure && why.code == kNoSpace;
}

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

DiskWriter::DiskWriter(Archive& archive, Existing existing)
    : archive_(archive), existing_(existing) {
  platform::Identify(archive.Handle(), archive_identity_);
}

DiskWriter::~DiskWriter() {
  if (!held_.empty()) platform::CloseFolder(held_.back().folder);
  platform::CloseFolder(root_);
}

platform::Code DiskWriter::Open(const std::string& root) {
  root_path_ = root;
  return platform::OpenFolder(root, root_);
}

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
  if (path_.shape == PathName::kFile) return true;
  why.kind = Obstacle::kNoFileName;
  return false;
}

const platform::Folder& DiskWriter::Innermost() const {
  return held_.empty() ? root_ : held_.back().folder;
}

bool DiskWriter::Reach(std::size_t count, bool make, Obstacle& why) {
  std::size_t kept = 0;
  while (kept < held_.size() && kept < count && held_[kept].part == path_.parts[kept]) ++kept;
  if (kept < held_.size()) {
    // A folder above the innermost is no longer open: the way is walked again from the root.
    platform::CloseFolder(held_.back().folder);
    kept = 0;
  }
  held_.resize(kept);
  while (held_.size() < count) {
    Held next{std::string(path_.parts[held_.size()]), platform::Folder()};
    platform::PathKind found = platform::PathKind::kMissing;
    const platform::Code code =
        platform::OpenFolderIn(Innermost(), next.part, make, next.folder, found);
    if (code != platform::kSuccess) {
      why = Failure(code);
      return false;
    }
    if (found != platform::PathKind::kFolder) {
      why = Obstacle();
      if (found == platform::PathKind::kMissing) return false;
      why.kind =
          found == platform::PathKind::kLink ? Obstacle::kLinkOnPath : Obstacle::kNoFolderOnPath;
      for (std::size_t i = 0; i <= held_.size(); ++i) {
        if (i != 0) why.folder.push_back('/');
        why.folder.append(path_.parts[i]);
      }
      return false;
    }
    if (!held_.empty()) platform::CloseFolder(held_.back().folder);
    held_.push_back(std::move(next));
  }
  return true;
}

Obstacle DiskWriter::Look(std::string_view name) {
  Obstacle why;
  if (!Split(name, why) || !Reach(path_.parts.size() - 1, false, why)) return why;
  platform::PathKind kind = platform::PathKind::kMissing;
  const platform::Code code =
      platform::StatusIn(Innermost(), std::string(path_.parts.back()), kind, why.identity);
  if (code != platform::kSuccess) return Failure(code);
  why.kind = KindThere(kind);
  return why;
}

platform::Code DiskWriter::OpenToRead(std::string_view name, platform::File& file) {
  Obstacle why;
  if (!Split(name, why) || !Reach(path_.parts.size() - 1, false, why)) {
    return why.kind == Obstacle::kFailure ? why.code : platform::kAccessDenied;
  }
  return platform::OpenToReadIn(Innermost(), std::string(path_.parts.back()), file);
}

DiskWriter::Outcome DiskWriter::Write(const TZRQEntry& entry, CopyProgress* progress,
                                      Obstacle& why) {
  if (!Split(entry.Name, why)) return kRefused;
  if (!Reach(path_.parts.size() - 1, true, why)) return DiskIsFull(why) ? kFailed : kRefused;
  const std::string name(path_.parts.back());
  platform::File file;
  std::string temporary;  // the new file's name until it replaces the old one
  platform::Code code = platform::CreateIn(Innermost(), name, file);
  if (code == platform::kAlreadyExists) {
    const Outcome outcome = Replace(name, file, temporary, why);
    if (outcome != kWritten) return DiskIsFull(why) ? kFailed : outcome;
    code = platform::kSuccess;
  }
  if (code != platform::kSuccess) {
    why = Failure(code);
    return DiskIsFull(why) ? kFailed : kRefused;
  }
  const std::string& written = temporary.empty() ? name : temporary;
  platform::RemoveOnInterrupt(Innermost(), written);
  code = Copy(entry, file, !temporary.empty(), progress);
  Outcome failed = code == support::kReadPastEnd ? kCutShort : kFailed;
  if (code == platform::kSuccess && !temporary.empty()) {
    code = platform::RenameIn(Innermost(), temporary, name);
    // Whatever took the old file's place is left as it is.
    if (code != platform::kSuccess) failed = kRefused;
  }
  if (code != platform::kSuccess) platform::RemoveIn(Innermost(), written);
  platform::RemoveOnInterrupt(std::string());
  if (code == platform::kSuccess) return kWritten;
  why = Failure(code);
  why.left = temporary.empty() ? Obstacle::kRemoved : Obstacle::kOldKept;
  return failed;
}

// A new file, not the old one truncated: another link to the old one keeps its bytes.
DiskWriter::Outcome DiskWriter::Replace(const std::string& name, platform::File& file,
                                        std::string& temporary, Obstacle& why) {
  // It came after the first pass looked.
  if (existing_ == Existing::kSkip) return kLeft;
  platform::PathKind kind = platform::PathKind::kMissing;
  platform::Code code = platform::StatusIn(Innermost(), name, kind, why.identity);
  if (code != platform::kSuccess) {
    why = Failure(code);
    return kRefused;
  }
  why.kind = KindThere(kind);
  if (why.kind == Obstacle::kFile && why.identity == archive_identity_)
    why.kind = Obstacle::kArchive;
  if (why.kind != Obstacle::kFile && why.kind != Obstacle::kNone) return kRefused;
  if (existing_ == Existing::kStop) {
    why.kind = Obstacle::kExists;
    return kRefused;
  }
  // Gone meanwhile (kNone): the new file takes the free name all the same.
  code = platform::CreateUniqueIn(Innermost(), file, temporary);
  if (code == platform::kSuccess) return kWritten;
  why = Failure(code);
  return kRefused;
}

platform::Code DiskWriter::Copy(const TZRQEntry& entry, platform::File file, bool temporary,
                                CopyProgress* progress) {
  platform::Code code = platform::kSuccess;
  try {
    archive_.CopyMember(entry, file, true, progress);
    // It is to take the old file's place: its bytes are on the disk before its name is.
    if (temporary) code = platform::FlushToDisk(file);
  } catch (const support::EInOutError& error) {
    code = error.Code();
  }
  const platform::Code closed = platform::Close(file);
  return code != platform::kSuccess ? code : closed;
}

}  // namespace archive
