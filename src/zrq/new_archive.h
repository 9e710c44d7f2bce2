// The archive that zrq create writes: the core's new file, renamed over the target only
// once complete and on disk, and otherwise removed.
#pragma once

#include <string>

#include "archive/new_file.h"
#include "platform/platform.h"

namespace zrq {

class NewArchive {
 public:
  // Creates the file in the folder of `target`: kSuccess, or the platform's code, which
  // the caller tells.
  platform::Code Create(const std::string& target) { return file_.Create(target); }
  platform::File Handle() const { return file_.Handle(); }
  // Flushes the file to disk and renames it over the target; false after telling why.
  bool Commit();

 private:
  archive::NewFile file_;
};

}  // namespace zrq
