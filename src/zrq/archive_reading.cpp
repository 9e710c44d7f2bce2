#include "zrq/archive_reading.h"

#include "support/in_out_error.h"
#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {

OpenedArchive::~OpenedArchive() {
  if (!archive_.IsOpen()) return;
  try {
    archive_.Close();
  } catch (const support::EInOutError&) {
    // Nothing was written through it: a refused close loses nothing.
  }
}

bool OpenedArchive::Open(const std::string& path) {
  path_ = path;
  const platform::Code code = archive_.Open(path);
  if (code != platform::kSuccess) {
    Problem(path, FailureText(code));
    return false;
  }
  try {
    if (!archive_.CheckHeader()) {
      Problem(path, "not a ZRQ archive");
      return false;
    }
    size_ = archive_.Size().value_or(0);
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

std::string DirectoryCutText(const OpenedArchive& archive) {
  return "the directory is cut short: the file ends inside entry " +
         std::to_string(archive.Entries().Count() + 1) + ", which begins at byte " +
         std::to_string(*archive.DirectoryCutAt());
}

}  // namespace zrq
