#pragma once

#include <string>

namespace cli {

// Visits every file the pattern matches: tells whether it is an archive and unpacks it.
void ExtractMatching(const std::string& pattern);

}  // namespace cli
