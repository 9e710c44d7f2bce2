/*
 * Writes one archive member to a new file and removes that file again if its data cannot be
 * written whole. Write builds the target in `path_`, makes its folders, lets Open create the file
 * by the rule for existing files, then copies and closes. `path_` is shared state: Open and the
 * removal both work on it. `made_` lasts from one member to the next, so neighbours in one folder
 * do not check it again.
 */
#include "zrq/extract_member.h"

#include "archive/archive.h"
#include "support/in_out_error.h"
#include "support/output_file.h"
#include "zrq/console.h"
#include "zrq/extract_paths.h"
#include "zrq/failure_text.h"

namespace zrq {
namespace {

MemberWriter::Outcome Tell(std::string_view name, const std::string& why,
                           MemberWriter::Outcome outcome) {
  Problem(name, why);
  return outcome;
}

// Whether `path` is the file `identity` tells, which must never be replaced.
bool IsFile(const std::string& path, const platform::FileIdentity& identity) {
  platform::File file;
  if (platform::OpenForReading(path, file) != platform::kSuccess) return false;
  platform::FileIdentity theirs;
  const bool same = platform::Identify(file, theirs) == platform::kSuccess && theirs == identity;
  platform::Close(file);
  return same;
}

}  // namespace

MemberWriter::MemberWriter(archive::Archive& archive, std::string root, Existing existing)
    : archive_(archive), root_(std::move(root)), existing_(existing) {
  // Taken once from the open archive; Open compares it with a file it is about to replace.
  platform::Identify(archive.Handle(), archive_identity_);
}

MemberWriter::Outcome MemberWriter::Write(const archive::TZRQEntry& entry, Progress& progress) {
  path_.assign(root_);
  AppendRelativePath(entry.Name, path_);
  std::string why;
  if (!MakeFolders(path_, root_.size(), made_, why)) return Tell(entry.Name, why, kRefused);
  platform::File file;
  const Outcome opened = Open(entry.Name, file);
  // No file is open on this path, so there is nothing to close or remove.
  if (opened != kWritten) return opened;
  bool copied = false;
  // Stands for read, write and close failures alike; only data ending early changes it to
  // kCutShort.
  Outcome failure = kFailed;
  try {
    CopyData(entry, file, progress);
    copied = true;
  } catch (const support::EInOutError& error) {
    const bool cut_short = error.Code() == support::kReadPastEnd;
    why = cut_short ? "cut short: the archive ends inside its data" : FailureText(error.Code());
    if (cut_short) failure = kCutShort;
  }
  // Closed whether or not the copy succeeded, and before Remove, since some systems do not delete
  // an open file. Its result counts because a write error may show only here, but it does not
  // replace the text of an earlier copy failure.
  const platform::Code closed = platform::Close(file);
  if (copied && closed != platform::kSuccess) why = FailureText(closed);
  if (copied && closed == platform::kSuccess) return kWritten;
  platform::Remove(path_);
  return Tell(entry.Name, why + "; its file is removed", failure);
}

MemberWriter::Outcome MemberWriter::Open(std::string_view name, platform::File& file) {
  // Creating fails if anything has the name, so an existing file is noticed without a separate
  // look beforehand that could be outdated.
  platform::Code code = platform::CreateNew(path_, file);
  if (code != platform::kAlreadyExists) {
    return code == platform::kSuccess ? kWritten : Tell(name, FailureText(code), kRefused);
  }
  // It came after the first pass looked.
  if (existing_ == Existing::kSkip) return kLeft;
  if (existing_ == Existing::kStop) return Tell(name, "a file of that name exists", kRefused);
  platform::PathKind kind = platform::PathKind::kMissing;
  code = platform::StatusOf(path_, false, kind);
  if (code != platform::kSuccess) return Tell(name, FailureText(code), kRefused);
  // Only a plain file may be replaced; links and folders are left as they are.
  if (kind != platform::PathKind::kFile) {
    return Tell(name, "something other than a file is there, not written", kRefused);
  }
  if (IsFile(path_, archive_identity_))
    return Tell(name, "the archive itself is there, not written", kRefused);
  // A new file, not the old one truncated: a hard link to the old one keeps its bytes.
  code = platform::Remove(path_);
  if (code == platform::kSuccess) code = platform::CreateNew(path_, file);
  return code == platform::kSuccess ? kWritten : Tell(name, FailureText(code), kRefused);
}

void MemberWriter::CopyData(const archive::TZRQEntry& entry, platform::File file,
                            Progress& progress) {
  archive_.CopyMember(entry, file, true, &progress);
}

}  // namespace zrq
