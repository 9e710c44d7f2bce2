/*
 * Lists the files of one folder whose names match a wildcard. The constructor does all the work,
 * reading, filtering and sorting the names into State; Next then only steps through them. A folder
 * that cannot be opened looks the same as one without matches.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wildcard.h"

namespace platform {
namespace {

bool IsFolder(const std::string& folder, const char* name) {
  struct stat status;
  // Follows links, so a link to a folder is left out, while a dangling link counts as a file.
  return stat((folder + '/' + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// The whole listing is taken at the start, so files the run creates are not visited.
struct DirectorySearch::State {
  std::vector<std::string> names;
  std::size_t next = 0;
};

DirectorySearch::DirectorySearch(const std::string& pattern) : state_(new State) {
  const std::size_t slash = pattern.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : pattern.substr(0, slash + 1);
  const std::string name_pattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || !WildcardMatch(name_pattern, name)) continue;
    if (!IsFolder(folder, entry->d_name)) state_->names.emplace_back(name);
  }
  closedir(listing);
  std::sort(state_->names.begin(), state_->names.end());
}

DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::Next(std::string& name) {
  if (state_->next == state_->names.size()) return false;
  name = state_->names[state_->next++];
  return true;
}

}  // namespace platform
