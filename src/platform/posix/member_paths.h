// What creating a member file and probing for one share.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <string>

#include "platform/platform.h"

namespace platform::posix {

// Member names may use '\' between folders, as they do where the archives come from.
inline bool NativeMemberPath(const std::string& path, char (&native)[PATH_MAX]) {
  if (path.size() >= sizeof native) return false;
  for (std::size_t i = 0; i <= path.size(); ++i)
    native[i] = path.c_str()[i] == '\\' ? '/' : path.c_str()[i];
  return true;
}

inline bool SameFile(const struct stat& mine, File other) {
  struct stat theirs;
  return other.IsOpen() && fstat(static_cast<int>(other.value), &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace platform::posix
