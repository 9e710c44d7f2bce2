/*
 * Turns one pattern into a run of extractions: each name the search gives is put behind the
 * pattern's folder part, then opened, checked, unpacked and closed through the same Archive before
 * the next name is asked for. A file that cannot be opened or has a bad header is told on the
 * console and the loop goes on.
 */
#include "cli/extract_matching.h"

#include "archive/archive.h"
#include "cli/dir_prefix.h"
#include "cli/extract_all.h"
#include "platform/platform.h"
#include "support/message_output.h"

namespace cli {
namespace {

void VisitMatch(archive::Archive& archive, const std::string& path) {
  if (archive.Open(path) != platform::kSuccess) {
    support::MessageLine().Add(path).Add(" not accessible").End();
    return;
  }
  if (!archive.CheckHeader()) {
    support::MessageLine().Add(path).Add(" is not a valid ZRQ file.").End();
  } else {
    support::MessageLine().Add("Extracting from ").Add(path).Add(" ...").End();
    ExtractAll(archive);
  }
  // Reached after a bad header too, since the next visit opens the same object again.
  archive.Close();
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
  // At most one archive is open at a time.
  archive::Archive archive;
  std::string path;
  do {
    path.assign(prefix).append(name);
    VisitMatch(archive, path);
  } while (search.Next(name));
}

}  // namespace cli
