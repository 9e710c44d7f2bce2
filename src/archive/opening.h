// The one way an archive is opened by name and its directory read, for zrq and libzrq.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archive.h"
#include "platform/platform.h"

namespace archive {

// Opens `path`: a plain file with writers denied; a FIFO, a device or a process
// substitution to be read once through. kIsAFolder for a folder.
platform::Code OpenPath(Archive& archive, const std::string& path);

// What reading the header and the directory came to.
struct Head {
  enum Kind { kRead, kNotAnArchive, kCut, kFailed };
  Kind kind = kRead;
  platform::Code code = platform::kSuccess;  // kFailed
  // kCut: where the entry began inside which the file ended; the entries before it are read.
  std::uint64_t cut_at = 0;
};
Head ReadHead(Archive& archive);

// "the directory is cut short: ...": the report of a head read as kCut, after the
// `entries` read before it.
std::string DirectoryCutText(std::size_t entries, std::uint64_t cut_at);
// "stored before a member `passed` earlier, and PATH is read once through": why a stream
// cannot give a member whose data it has passed; `path` as it is shown.
std::string PassedText(const std::string& path, const std::string& passed);

}  // namespace archive
