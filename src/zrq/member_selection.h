// The members a reading command is asked for: by name, folder or pattern, on its command
// line and in -T lists, less those that --exclude names.
#pragma once

#include <string>
#include <vector>

#include "archive/entry_list.h"
#include "zrq/options.h"

namespace zrq {

struct MemberRequest {
  std::vector<std::string> operands;  // none: every member
  std::vector<std::string> excluded;
};

// The operands after the first `skip` (the archive), then the names in -T lists, and the
// --exclude patterns; false after telling a list that could not be read.
bool ReadMemberRequest(const Options& options, std::size_t skip, MemberRequest& request);

// Which entries are asked for. An operand that selects none is told as not in the archive
// (`shown`), and `all_found` is then false.
std::vector<bool> SelectMembers(const archive::EntryList& entries, const MemberRequest& request,
                                const std::string& shown, bool& all_found);

}  // namespace zrq
