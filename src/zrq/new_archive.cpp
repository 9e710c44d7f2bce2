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

// Beside the file that a link at `target` leads to, so that it is renamed over that file
// and the link stays.
platform::Code NewArchive::Create(const std::string& target) {
  platform::Code code = platform::ReplacedFile(target, target_);
  if (code == platform::kSuccess) code = platform::CreateUnique(FolderOf(target_), file_, path_);
  if (code == platform::kSuccess) platform::RemoveOnInterrupt(path_);
  return code;
}

// The new archive takes the permissions of the one it replaces.
bool NewArchive::Commit() {
  platform::Code code = platform::TakePermissions(target_, file_);
  if (code == platform::kSuccess) code = platform::FlushToDisk(file_);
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
