// The names an archive may give its members when it is made: only those that come back as
// the files they were made from, through unzrq and zrq extract, on POSIX and on Windows
// alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/names.h"

namespace archive {

// Why a member may not bear `name`, a file's name on this system; empty when it may.
std::string NameRefusal(std::string_view name);

// A name whose file is, on some system, the file of an earlier one that may be a member,
// or a folder on the way to it, or whose way leads through that file as a folder.
struct Clash {
  static constexpr std::size_t kNone = SIZE_MAX;
  enum Kind : std::uint8_t { kSameFile, kFolderOfEarlier, kThroughEarlier };
  std::size_t earlier = kNone;     // kNone: no clash
  const System* system = nullptr;  // where the two meet
  Kind kind = kSameFile;
};

// For each of `names`, in order, the earlier one it meets on some system, of those that do
// not clash themselves.
std::vector<Clash> Clashes(const std::vector<std::string>& names);

}  // namespace archive
