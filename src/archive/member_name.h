#pragma once

#include <string_view>

namespace archive {

enum class NameCheck { kWritable, kUnsafe, kTooLong };

// Whether a member may be written under its name: only inside the current folder, and never
// through a name that the platform would read as a device, a file's stream, "." or "..".
NameCheck CheckMemberName(std::string_view name);

}  // namespace archive
