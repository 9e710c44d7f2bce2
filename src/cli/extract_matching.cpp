#include "cli/extract_matching.h"

#include "archive/archive_slot.h"
#include "archive/extraction.h"
#include "cli/dir_prefix.h"
#include "platform/platform.h"
#include "support/message_output.h"

namespace cli {
namespace {

void VisitMatch(const std::string& path) {
  if (!archive::OpenArchive(path)) {
    support::MessageLine().Add(path).Add(" not accessible").End();
    return;
  }
  if (!archive::CheckHeader()) {
    support::MessageLine().Add(path).Add(" is not a valid ZRQ file.").End();
  } else {
    support::MessageLine().Add("Extracting from ").Add(path).Add(" ...").End();
    archive::ExtractAll();
  }
  archive::ArchiveFile.Close();
}

}  // namespace

void ExtractMatching(const std::string& pattern) {
  const std::string prefix = DirPrefix(pattern, platform::kPathSeparators);
  platform::DirectorySearch search(pattern);
  std::string name;
  if (!search.Next(name)) {
    support::MessageLine().Add(pattern).Add(" not found").End();
    return;
  }
  std::string path;
  do {
    path.assign(prefix).append(name);
    VisitMatch(path);
  } while (search.Next(name));
}

}  // namespace cli
