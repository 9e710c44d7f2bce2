#pragma once

#include <string_view>

namespace platform {

// Byte-wise, case-sensitive: '*' matches any run of bytes, '?' exactly one, every
// other byte itself.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform
