// The archive that zrq create writes: the core's new file, with what goes wrong told.
#pragma once

#include <string>

#include "archive/new_file.h"
#include "platform/platform.h"

namespace zrq {

class NewArchive {
 public:
  // Creates the file in the folder of `target`; false after telling why.
  bool Create(const std::string& target);
  platform::File Handle() const { return file_.Handle(); }
  // Flushes the file to disk and renames it over the target; false after telling why.
  bool Commit();

 private:
  archive::NewFile file_;
};

}  // namespace zrq
