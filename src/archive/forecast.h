// What a run of unzrq would do with an archive, found by the run's own steps through a
// file layer that only looks: nothing is created, nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "archive/member_name.h"
#include "archive/names.h"
#include "platform/platform.h"

namespace archive {

struct MemberForecast {
  enum Action : std::uint8_t { kNotReached, kWrite, kSkip, kStop };
  Action action = kNotReached;
  NameCheck skip = NameCheck::kWritable;  // kSkip: why
  // kStop: the code the run ends with, and what stands at the name.
  platform::Code code = platform::kSuccess;
  platform::Found found = platform::Found::kNothing;
  // The earlier member whose file this one replaces (kWrite), or that stands where a
  // folder is needed (kStop).
  std::optional<std::uint32_t> member;
  bool replaces_file_there = false;
  bool to_standard_output = false;
  // A link on the way, or the member's name itself as a link, leads out of the folder.
  bool outside = false;
  // The file there has other names, which take the new bytes too: hard links, one of which
  // may lie outside the folder.
  bool other_names = false;
  // The file there is the open archive.
  bool archive_itself = false;
  // kStop for data cut short: how much of it the archive holds, and what its file keeps.
  std::uint64_t there = 0;
  std::uint64_t kept = 0;
};

// Told each member's forecast as the run passes it, in order, the stop the last; so a long
// archive needs no forecast held per member. With it, the one walk of the member's name that
// judged it for the run, which tells the other system's verdict and key too.
class ForecastTold {
 public:
  virtual void Told(std::size_t index, const MemberForecast& forecast, const NameOnEach& name) = 0;

 protected:
  ~ForecastTold() = default;
};

// Follows the run through the archive, whose directory has been read: in `folder` where
// given (empty: the current folder), else in an empty folder. Each forecast is told as it
// is made; those after the stop are not reached, and never told. Where the folder cannot be
// looked at, its code.
platform::Code ForecastRun(Archive& archive, const std::optional<std::string>& folder,
                           ForecastTold& told);

}  // namespace archive
