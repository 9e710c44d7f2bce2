// What this system's users and files expect: line ends, text encoding, names.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

const char* const kPathSeparators = "/";
const char* const kLineEnd = "\n";
const char* const kSystemName = "POSIX";

// A POSIX name part is only ever a file's name.
bool MayCreateUnder(std::string_view) {
  return true;
}

std::string PathFromUtf8(std::string_view utf8) {
  return std::string(utf8);
}

bool TextIsUtf8() {
  // The locale's character set as the C library would choose it, read from its name, so
  // that no locale need be installed: "en_US.UTF-8", "C.utf8".
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == 0) continue;
    const std::string_view name = value;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string set;
    for (const char c : name.substr(dot + 1, name.find('@') - dot - 1)) {
      if (c != '-') set.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return set == "utf8";
  }
  return false;
}

}  // namespace platform
