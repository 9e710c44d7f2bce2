// The archive that zrq create writes: a new file beside the target, renamed over it only
// once complete and on disk, and otherwise removed, an interrupt included, so that the
// target is either the old file or the whole new one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zrq {

class NewArchive {
 public:
  NewArchive() = default;
  NewArchive(const NewArchive&) = delete;
  NewArchive& operator=(const NewArchive&) = delete;
  // Removes the file unless it was committed.
  ~NewArchive();

  // Creates the file in the folder of `target`: kSuccess, or the platform's code, which
  // the caller tells.
  platform::Code Create(const std::string& target);
  platform::File Handle() const { return file_; }
  // Flushes the file to disk and renames it over the target; false after telling why.
  bool Commit();

 private:
  void Discard();

  std::string target_;
  std::string path_;
  platform::File file_;
};

}  // namespace zrq
