// zrq extract's first pass: which members are written, judged before any is, so that a
// run that would replace a file unasked stops before it writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/disk_writer.h"
#include "archive/entry_list.h"

namespace zrq {

using archive::Existing;

struct Plan {
  enum Step : std::uint8_t { kLeave, kWrite, kRefused };
  std::vector<Step> steps;  // one per entry
  std::uint64_t members = 0;
  std::uint64_t bytes = 0;
  bool refused = false;  // a member was refused, and told
  bool stop = false;     // nothing is to be written, and that was told
};

// `writer`: open on the folder; `selected`: the members asked for, by index. Of the members
// that reach one file, by their names or through links to one file already there, only
// the last is written.
Plan MakePlan(const archive::EntryList& entries, archive::DiskWriter& writer,
              const std::vector<bool>& selected, Existing existing);

// Why a member is not written, as told.
std::string ObstacleText(const archive::Obstacle& obstacle);

}  // namespace zrq
