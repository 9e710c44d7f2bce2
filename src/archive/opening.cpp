/*
 * Opens an archive by path and sorts what reading its head came to into a Head. OpenPath falls
 * back to a stream when the ordinary open is refused; ReadHead then needs that same Archive open.
 * An error raised while reading becomes a kind in the Head instead of passing on.
 */
#include "archive/opening.h"

#include "support/in_out_error.h"

namespace archive {

platform::Code OpenPath(Archive& archive, const std::string& path) {
  const platform::Code code = archive.Open(path);
  platform::PathKind kind = platform::PathKind::kMissing;
  // Only a refusal of access is looked into further. Every other code, success among them, goes
  // back as it is.
  if (code != platform::kAccessDenied ||
      platform::StatusOf(path, true, kind) != platform::kSuccess) {
    return code;
  }
  if (kind == platform::PathKind::kFolder) return platform::kIsAFolder;
  if (kind != platform::PathKind::kOther) return code;
  platform::File stream;
  const platform::Code opened = platform::OpenStream(path, stream);
  if (opened == platform::kSuccess) archive.Adopt(stream, true);
  return opened;
}

Head ReadHead(Archive& archive) {
  Head head;
  try {
    if (!archive.CheckHeader()) {
      head.kind = Head::kNotAnArchive;
      return head;
    }
    archive.ReadDirectory();
  } catch (const support::EInOutError& error) {
    if (error.Code() != support::kReadPastEnd) {
      head.kind = Head::kFailed;
      head.code = error.Code();
      return head;
    }
    head.kind = Head::kCut;
    head.cut_at = archive.EndOfEntries();
  }
  return head;
}

std::string DirectoryCutText(std::size_t entries, std::uint64_t cut_at) {
  // Entries count from 1 here: after 3 whole entries the cut is inside entry 4.
  return "the directory is cut short: the file ends inside entry " + std::to_string(entries + 1) +
         ", which begins at byte " + std::to_string(cut_at);
}

std::string PassedText(const std::string& path, const std::string& passed) {
  return "stored before a member " + passed + " earlier, and " + path + " is read once through";
}

}  // namespace archive
