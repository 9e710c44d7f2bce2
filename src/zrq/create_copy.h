// One member's data, from the file it names into the archive being written.
#pragma once

#include <string>
#include <vector>

#include "archive/writer.h"
#include "platform/platform.h"
#include "zrq/progress.h"

namespace zrq {

class MemberCopier {
 public:
  // Files that are never members: the archive being replaced and the one being written.
  explicit MemberCopier(std::vector<platform::FileIdentity> not_members);

  // Opens the file `name` names and appends its whole data to `writer` as the next member;
  // false after telling the problem. Failures of the archive itself are raised.
  bool Copy(const std::string& name, archive::ArchiveWriter& writer, Progress& progress);

 private:
  bool CopyOpen(const std::string& name, platform::File in, const platform::FileIdentity& identity,
                std::uint64_t size, archive::ArchiveWriter& writer, Progress& progress);

  std::vector<platform::FileIdentity> not_members_;
};

}  // namespace zrq
