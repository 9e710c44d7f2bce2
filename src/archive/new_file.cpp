#include "archive/new_file.h"

namespace archive {
namespace {

// The target's folder with its last separator, or nothing for the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t end = path.find_last_of(platform::kPathSeparators);
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace

NewFile::~NewFile() {
  Discard();
}

// Beside the file that a link at `target` leads to, so that it is renamed over that file
// and the link stays.
platform::Code NewFile::Create(const std::string& target) {
  target_ = target;
  platform::Code code = platform::ReplacedFile(target, target_);
  if (code == platform::kSuccess) code = platform::CreateUnique(FolderOf(target_), file_, path_);
  if (code == platform::kSuccess) platform::RemoveOnInterrupt(path_);
  return code;
}

platform::Code NewFile::Commit() {
  platform::Code code = platform::TakePermissions(target_, file_);
  if (code == platform::kSuccess) code = platform::FlushToDisk(file_);
  const platform::Code closed = platform::Close(file_);
  file_ = platform::File();
  if (code == platform::kSuccess && closed != platform::kSuccess) code = closed;
  if (code == platform::kSuccess) code = platform::RenameOver(path_, target_);
  if (code != platform::kSuccess) return code;
  platform::RemoveOnInterrupt(std::string());
  path_.clear();
  return platform::kSuccess;
}

void NewFile::Discard() {
  if (file_.IsOpen()) platform::Close(file_);
  file_ = platform::File();
  if (path_.empty()) return;
  platform::Remove(path_);
  platform::RemoveOnInterrupt(std::string());
  path_.clear();
}

}  // namespace archive
