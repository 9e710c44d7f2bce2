#pragma once

#include <string_view>

namespace archive {

enum class NameCheck { kWritable, kUnsafe, kTooLong };

// Whether a member may be written under its name here: only inside the current folder,
// and never through a name part that the platform would read as a device, a file's
// stream, "." or "..".
NameCheck CheckMemberName(std::string_view name);

// The same judged for another system, whose own rule for a name part is `takes_part`.
NameCheck CheckMemberName(std::string_view name, bool (*takes_part)(std::string_view));

}  // namespace archive
