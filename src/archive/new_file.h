// A file that replaces another only once whole: made beside the target, renamed over it
// once complete and on disk, and otherwise removed, an interrupt included, so that the
// target is either the old file or the whole new one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace archive {

class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Removes the file unless it was committed.
  ~NewFile();

  // Creates the file in the folder of `target`, beside the file a link there leads to.
  platform::Code Create(const std::string& target);
  platform::File Handle() const { return file_; }
  // The file it replaces: the target, or what a link there leads to.
  const std::string& Target() const { return target_; }
  // Flushes the file to disk and renames it over the target, whose permissions it takes.
  platform::Code Commit();

 private:
  void Discard();

  std::string target_;
  std::string path_;
  platform::File file_;
};

}  // namespace archive
