#include "zrq/archive_reading.h"

#include "support/in_out_error.h"
#include "zrq/console.h"
#include "zrq/failure_text.h"
#include "zrq/shown_name.h"

namespace zrq {

OpenedArchive::~OpenedArchive() {
  if (!archive_.IsOpen()) return;
  try {
    archive_.Close();
  } catch (const support::EInOutError&) {
    // Nothing was written through it: a refused close loses nothing.
  }
}

// "-" is standard input; a FIFO, a device or a pipe is read once through as it comes.
platform::Code OpenedArchive::OpenFile(const std::string& path) {
  if (path == "-") {
    const platform::File in = platform::StandardInput();
    archive_.Adopt(in, !platform::IsSeekable(in));
    return platform::kSuccess;
  }
  const platform::Code code = archive_.Open(path);
  platform::PathKind kind = platform::PathKind::kMissing;
  if (code != platform::kAccessDenied ||
      platform::StatusOf(path, true, kind) != platform::kSuccess) {
    return code;
  }
  if (kind == platform::PathKind::kFolder) return platform::kIsAFolder;
  if (kind != platform::PathKind::kOther) return code;
  platform::File stream;
  const platform::Code opened = platform::OpenStream(path, stream);
  if (opened == platform::kSuccess) archive_.Adopt(stream, true);
  return opened;
}

bool OpenedArchive::Open(const std::string& name) {
  path_ = name == "-" ? "standard input" : name;
  const std::string& path = path_;
  const platform::Code code = OpenFile(name);
  if (code != platform::kSuccess) {
    Problem(path, FailureText(code));
    return false;
  }
  try {
    if (!archive_.CheckHeader()) {
      not_an_archive_ = true;
      Problem(path, "not a ZRQ archive");
      return false;
    }
    archive_.ReadDirectory();
  } catch (const support::EInOutError& error) {
    if (error.Code() != support::kReadPastEnd) {
      Problem(path, FailureText(error.Code()));
      return false;
    }
    cut_at_ = archive_.EndOfEntries();
  }
  return true;
}

std::string MemberCalled(const archive::EntryList& entries, std::size_t index) {
  return "member " + std::to_string(index + 1) + " (" + Shown(entries[index].Name) + ")";
}

std::string DirectoryCutText(const OpenedArchive& archive) {
  return "the directory is cut short: the file ends inside entry " +
         std::to_string(archive.Entries().Count() + 1) + ", which begins at byte " +
         std::to_string(*archive.DirectoryCutAt());
}

std::string PassedText(const OpenedArchive& archive, const std::string& passed,
                       const std::string& remedy) {
  return "stored before a member " + passed + " earlier, and " + Shown(archive.Path()) +
         " is read once through (" + remedy + ")";
}

}  // namespace zrq
