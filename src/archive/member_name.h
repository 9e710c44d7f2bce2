#pragma once

#include <string_view>

namespace archive {

enum class NameCheck { kWritable, kUnsafe, kTooLong };

// Whether a member may be written under its name: only inside the current folder. With
// `windows_names`, also never through a name that Windows would shorten to "." or "..",
// or read as a device or a file's stream.
NameCheck CheckMemberName(std::string_view name, bool windows_names);

}  // namespace archive
