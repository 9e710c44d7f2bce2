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

// A name that reaches the same file as an earlier one that may be a member.
struct Clash {
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t earlier = kNone;     // kNone: no clash
  const System* system = nullptr;  // where the two reach one file
};

// For each of `names`, in order, the earlier one whose file it reaches on some system, of
// those that do not clash themselves.
std::vector<Clash> Clashes(const std::vector<std::string>& names);

}  // namespace archive
