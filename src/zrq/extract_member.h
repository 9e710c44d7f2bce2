// zrq extract's second pass: one member written below the folder, or nothing of it.
#pragma once

#include <string>

#include "archive/archive.h"
#include "platform/platform.h"
#include "zrq/extract_plan.h"
#include "zrq/progress.h"

namespace zrq {

class MemberWriter {
 public:
  // `root`: the folder's prefix ("" or ending in '/').
  MemberWriter(archive::Archive& archive, std::string root, Existing existing);

  enum Outcome { kWritten, kLeft, kRefused, kCutShort, kFailed };
  // Writes the member from the open archive. kRefused: told, and the run goes on; kCutShort
  // (the archive ends inside the member's data) and kFailed (a read or write failed): told,
  // the member's file removed again, and the run ends.
  Outcome Write(const archive::TZRQEntry& entry, Progress& progress);

 private:
  // Opens the member's new file; kWritten when it is open.
  Outcome Open(std::string_view name, platform::File& file);
  // Failures are raised.
  void CopyData(const archive::TZRQEntry& entry, platform::File file, Progress& progress);

  archive::Archive& archive_;
  std::string root_;
  Existing existing_;
  platform::FileIdentity archive_identity_;
  std::string path_;
  std::string made_;  // the folder last made or checked
};

}  // namespace zrq
