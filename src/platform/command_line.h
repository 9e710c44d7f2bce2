#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a whole command line, the program's name included, into its parameters.
// Separators are bytes 1 to 32; double quotes group and are dropped; there is no
// escape; a pair of double quotes standing alone is no parameter.
std::vector<std::string> SplitCommandLine(const char* line);

}  // namespace platform
