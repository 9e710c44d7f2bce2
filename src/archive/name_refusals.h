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

// Why a member may not bear `name`, a file's name on this system: it cannot be stored, or
// unzrq here, or with `every_system` on either system, would not make it anew; empty when
// it may.
std::string NameRefusal(std::string_view name, bool every_system);
// What unzrq on the other system would do otherwise with a member of that name, "on
// Windows, unzrq would skip it: ...": skip it, fail on it, or write it under another
// name; empty when nothing.
std::string ElsewhereNote(std::string_view name);

// A name whose file is, on some system, the file of an earlier one that may be a member,
// or a folder on the way to it, or whose way leads through that file as a folder.
struct Clash {
  static constexpr std::size_t kNone = SIZE_MAX;
  enum Kind : std::uint8_t { kSameFile, kFolderOfEarlier, kThroughEarlier };
  std::size_t earlier = kNone;     // kNone: no clash
  const System* system = nullptr;  // where the two meet
  Kind kind = kSameFile;
};

// For each of `names`, in order, the earlier one it meets, on this system first, of those
// taken. A name that meets one here is not taken; one that meets one only on the other
// system is taken, unless `every_system`.
std::vector<Clash> Clashes(const std::vector<std::string>& names, bool every_system);

}  // namespace archive
