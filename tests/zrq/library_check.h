// libzrq's zrq_check, its records written as zrq check --json writes its lines, so that the
// two can be compared whole.
#pragma once

#include <optional>
#include <string>

namespace zrq_test {

// The JSON lines of zrq_check on the archive at `path`, in `folder` (none: an empty one),
// the summary left out; or the library's message where it fails otherwise than its open.
std::string LibraryCheckJson(const std::string& path, const std::optional<std::string>& folder);

// zrq check --json's output without its summary line, each line ended by LF alone.
std::string WithoutSummary(const std::string& json_lines);

}  // namespace zrq_test
