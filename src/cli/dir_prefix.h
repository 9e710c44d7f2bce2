#pragma once

#include <string>

namespace cli {

// The pattern up to and including its last separator; empty when it has none.
std::string DirPrefix(const std::string& pattern, const char* separators);

}  // namespace cli
