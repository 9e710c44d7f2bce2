/*
 * Maps member names to paths below a root and checks or makes the folders on the way.
 * AppendRelativePath builds the path; FindObstacle only looks, while MakeFolders creates. Both
 * walk the path from one '/' to the next after the root, so the root itself is not checked, and
 * both use FolderRefusal to judge what they find.
 */
#include "zrq/extract_paths.h"

#include "zrq/failure_text.h"

namespace zrq {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Why something other than a folder stands where a folder of the path must be; empty
// when a folder is there, or nothing is.
std::string FolderRefusal(const std::string& folder, platform::PathKind kind) {
  switch (kind) {
    case platform::PathKind::kMissing:
    case platform::PathKind::kFolder:
      return std::string();
    case platform::PathKind::kLink:
      return "leads through the link " + folder;
    default:
      return folder + " is not a folder";
  }
}

}  // namespace

bool AppendRelativePath(std::string_view name, std::string& path) {
  const std::size_t before = path.size();
  std::size_t start = 0;
  // The test is <= so that an empty name or a trailing separator gives one last empty part, which
  // is dropped. With the path "out/", the name "a//./b\c" becomes "out/a/b/c".
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") {
      // The first part gets no '/', because the prefix is empty or already ends in one.
      if (path.size() != before) path.push_back('/');
      path.append(part);
    }
    start = end + 1;
  }
  return path.size() != before;
}

// For "out/a/b.txt" with a root length of 4 it looks at "out/a", then at the whole path.
Obstacle FindObstacle(const std::string& path, std::size_t root_length, std::string& why) {
  platform::PathKind kind = platform::PathKind::kMissing;
  for (std::size_t end = path.find('/', root_length); end != std::string::npos;
       end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    const platform::Code code = platform::StatusOf(folder, false, kind);
    if (code != platform::kSuccess) why = FailureText(code);
    // FolderRefusal's answer replaces `why`, so empty text here means the walk may go on.
    if (code == platform::kSuccess) why = FolderRefusal(folder.substr(root_length), kind);
    if (!why.empty()) return Obstacle::kRefused;
    // Nothing below a missing folder can be there.
    if (kind == platform::PathKind::kMissing) return Obstacle::kNone;
  }
  const platform::Code code = platform::StatusOf(path, false, kind);
  if (code != platform::kSuccess) {
    why = FailureText(code);
    return Obstacle::kRefused;
  }
  switch (kind) {
    case platform::PathKind::kMissing:
      return Obstacle::kNone;
    case platform::PathKind::kFile:
      return Obstacle::kFile;
    case platform::PathKind::kLink:
      why = "a link is there, which is never written through";
      return Obstacle::kRefused;
    default:
      why = "something other than a file is there";
      return Obstacle::kRefused;
  }
}

// `why` must be empty on entry: a folder newly made leaves it untouched, and any text in it is
// taken as a refusal.
bool MakeFolders(const std::string& path, std::size_t root_length, std::string& made,
                 std::string& why) {
  const std::size_t last = path.rfind('/');
  // No '/' after the root, as in "out/b.txt" with a root length of 4, means no folder to make.
  if (last == std::string::npos || last < root_length) return true;
  if (path.compare(0, last, made) == 0 && made.size() == last) return true;
  for (std::size_t end = path.find('/', root_length); end != std::string::npos && end <= last;
       end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    platform::Code code = platform::MakeFolder(folder);
    // Something has the name already, so it is looked at without following links; only a folder
    // lets the walk continue.
    if (code == platform::kAlreadyExists) {
      platform::PathKind kind = platform::PathKind::kMissing;
      code = platform::StatusOf(folder, false, kind);
      if (code == platform::kSuccess) why = FolderRefusal(folder.substr(root_length), kind);
      if (code == platform::kSuccess && kind == platform::PathKind::kMissing)
        why = "a folder vanished";
    }
    if (code != platform::kSuccess) why = FailureText(code);
    if (!why.empty()) return false;
  }
  // Set only once the whole chain stands, so a refusal keeps the earlier folder remembered.
  made = path.substr(0, last);
  return true;
}

}  // namespace zrq
