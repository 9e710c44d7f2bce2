#pragma once

#include <string_view>

namespace archive {

enum class NameCheck { kWritable, kUnsafe, kTooLong };

// Whether a member may be written under its name: only inside the current folder.
NameCheck CheckMemberName(std::string_view name);

}  // namespace archive
