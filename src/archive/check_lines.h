// What a run of unzrq would do with an archive, as lines: the run's own, member by member
// as it passes each, and what the other system's name rules change. zrq check prints
// them; libzrq hands them to its caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "platform/platform.h"

namespace archive {

// The member whose file a line's member replaces: none, the file there before the run, or
// the file of an earlier member.
struct Replaces {
  enum Kind : std::uint8_t { kNothing, kThere, kMember } kind = kNothing;
  std::size_t member = 0;
};

// One line of the forecast: what happens, and why.
struct CheckLine {
  std::size_t member;  // its place in the archive
  const char* action;
  std::string_view name;  // as in the archive
  std::string_view reason;
  platform::Code code = platform::kSuccess;
  const char* system = nullptr;  // the other system's line
  std::uint64_t size = 0;
  Replaces replaces = {};
  bool outside = false;
};

// Told each line as it is made; what a line views lives only as long as the call.
class CheckLines {
 public:
  virtual void Add(const CheckLine& line) = 0;

 protected:
  ~CheckLines() = default;
};

struct CheckTally {
  std::size_t written = 0;
  std::size_t skipped = 0;
  std::size_t replaced = 0;        // members whose file a later member replaces
  std::size_t replaced_there = 0;  // files there before the run that it replaces
  std::size_t outside = 0;
  std::size_t other_names = 0;  // files written with names elsewhere
  std::optional<std::size_t> stop;
  // Whether the run writes every member whole, nothing outside, and replaces no file that
  // was there unless that is asked for.
  bool Whole(std::size_t members, bool replace_ok) const {
    return written == members && replaced == 0 && outside == 0 && other_names == 0 &&
           (replace_ok || replaced_there == 0);
  }
};

// Follows the run through the archive, whose directory has been read, in `folder` as
// ForecastRun does, telling `lines` each line; members are named in the reasons as shown
// to output read as UTF-8 (`utf8`) or as ASCII. Where the folder cannot be looked at, its
// code, and no line.
platform::Code CheckRun(Archive& archive, const std::optional<std::string>& folder, bool utf8,
                        CheckLines& lines, CheckTally& tally);

}  // namespace archive
