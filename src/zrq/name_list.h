// Lists of names, as -T reads them: one a line, or each ended by a 0 byte with --null.
#pragma once

#include <string>
#include <vector>

namespace zrq {

// Adds the names that the list at `path` ('-': standard input) holds to `names`; false
// after telling why it could not be read.
bool ReadNameList(const std::string& path, bool null_separated, std::vector<std::string>& names);

}  // namespace zrq
