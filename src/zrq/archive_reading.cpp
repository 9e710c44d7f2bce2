/*
 * Opens an archive from a path or standard input, reads its head and turns each failure into a
 * message and a false result. Open must come first: it sets the path and the cut position that the
 * text functions below it use.
 */
#include "zrq/archive_reading.h"

#include "archive/failure_text.h"
#include "archive/opening.h"
#include "support/in_out_error.h"
#include "zrq/console.h"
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
  return archive::OpenPath(archive_, path);
}

bool OpenedArchive::Open(const std::string& name) {
  // The shown name is set before anything can fail, while OpenFile still gets the operand itself,
  // "-" included.
  path_ = name == "-" ? "standard input" : name;
  const std::string& path = path_;
  const platform::Code code = OpenFile(name);
  if (code != platform::kSuccess) {
    Problem(path, archive::FailureText(code));
    return false;
  }
  const archive::Head head = archive::ReadHead(archive_);
  switch (head.kind) {
    case archive::Head::kNotAnArchive:
      not_an_archive_ = true;
      Problem(path, "not a ZRQ archive");
      return false;
    case archive::Head::kFailed:
      Problem(path, archive::FailureText(head.code));
      return false;
    // A cut directory still counts as opened. Callers that need all of it must ask DirectoryCutAt
    // themselves, as MayUpdate does.
    case archive::Head::kCut:
      cut_at_ = head.cut_at;
      break;
    case archive::Head::kRead:
      break;
  }
  return true;
}

std::string MemberCalled(const archive::EntryList& entries, std::size_t index) {
  return archive::MemberCalled(entries, TextIsUtf8(), index);
}

std::string DirectoryCutText(const OpenedArchive& archive) {
  // The cut position is dereferenced untested, so call this only when DirectoryCutAt holds a
  // value.
  return archive::DirectoryCutText(archive.Entries().Count(), *archive.DirectoryCutAt());
}

std::string PassedText(const OpenedArchive& archive, const std::string& passed,
                       const std::string& remedy) {
  return archive::PassedText(Shown(archive.Path()), passed) + " (" + remedy + ")";
}

}  // namespace zrq
