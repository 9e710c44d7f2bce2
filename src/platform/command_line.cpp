#include "platform/command_line.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte <= ' ';
}

// Skips separators and lone pairs of double quotes before a parameter.
const char* SkipToParameter(const char* p) {
  for (;;) {
    while (IsSeparator(*p)) ++p;
    if (p[0] != '"' || p[1] != '"') return p;
    p += 2;
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> parameters;
  const char* p = line;
  for (;;) {
    p = SkipToParameter(p);
    std::string parameter;
    while (*p != 0 && !IsSeparator(*p)) {
      if (*p == '"') {
        for (++p; *p != 0 && *p != '"'; ++p) parameter += *p;
        if (*p != 0) ++p;
      } else {
        parameter += *p++;
      }
    }
    if (parameter.empty()) return parameters;
    parameters.push_back(std::move(parameter));
  }
}

}  // namespace platform
