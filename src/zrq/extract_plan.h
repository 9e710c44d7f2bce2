// zrq extract's first pass: which members are written, judged before any is, so that a
// run that would replace a file unasked stops before it writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/entry_list.h"

namespace zrq {

enum class Existing { kStop, kOverwrite, kSkip };

struct Plan {
  enum Step : std::uint8_t { kLeave, kWrite, kRefused };
  std::vector<Step> steps;  // one per entry
  std::uint64_t members = 0;
  std::uint64_t bytes = 0;
  bool refused = false;  // a member was refused, and told
  bool stop = false;     // nothing is to be written, and that was told
};

// `root`: the folder's prefix ("" or ending in '/'); `wanted`: the names asked for, or
// all when empty.
Plan MakePlan(const archive::EntryList& entries, const std::string& root,
              const std::vector<std::string>& wanted, Existing existing);

}  // namespace zrq
