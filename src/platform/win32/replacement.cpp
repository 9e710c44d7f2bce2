#include <windows.h>

#include "platform/platform.h"

namespace platform {

// Renaming over a link replaces the link itself here: the target is taken as it is named.
Code ReplacedFile(const std::string& path, std::string& file) {
  file = path;
  return kSuccess;
}

// A file has no permission bits to take: a new one gets those of its folder.
Code TakePermissions(const std::string&, File) {
  return kSuccess;
}

}  // namespace platform
