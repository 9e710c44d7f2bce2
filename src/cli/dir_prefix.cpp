#include "cli/dir_prefix.h"

namespace cli {

std::string DirPrefix(const std::string& pattern, const char* separators) {
  const std::size_t last = pattern.find_last_of(separators);
  return last == std::string::npos ? std::string() : pattern.substr(0, last + 1);
}

}  // namespace cli
