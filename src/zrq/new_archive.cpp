#include "zrq/new_archive.h"

#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {
namespace {

// The target's folder with its last separator, or nothing for the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t end = path.find_last_of(platform::kPathSeparators);
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace

NewArchive::~NewArchive() {
  Discard();
}

bool NewArchive::Create(const std::string& target) {
  target_ = target;
  const platform::Code code = platform::CreateUnique(FolderOf(target), file_, path_);
  if (code != platform::kSuccess) {
    Problem(target, FailureText(code));
    return false;
  }
  platform::RemoveOnInterrupt(path_);
  return true;
}

bool NewArchive::Commit() {
  platform::Code code = platform::FlushToDisk(file_);
  const platform::Code closed = platform::Close(file_);
  file_ = platform::File();
  if (code == platform::kSuccess && closed != platform::kSuccess) code = closed;
  if (code == platform::kSuccess) code = platform::RenameOver(path_, target_);
  if (code != platform::kSuccess) {
    Problem(target_, FailureText(code));
    return false;
  }
  platform::RemoveOnInterrupt(std::string());
  path_.clear();
  return true;
}

void NewArchive::Discard() {
  if (file_.IsOpen()) platform::Close(file_);
  file_ = platform::File();
  if (path_.empty()) return;
  platform::Remove(path_);
  platform::RemoveOnInterrupt(std::string());
  path_.clear();
}

}  // namespace zrq
