#include "platform/command_line.h"

#include <type_traits>

namespace platform {
namespace {

template <class Char>
bool IsSeparator(Char c) {
  const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
  return unit != 0 && unit <= ' ';
}

// Skips separators and lone pairs of double quotes before a parameter.
template <class Char>
const Char* SkipToParameter(const Char* p) {
  for (;;) {
    while (IsSeparator(*p)) ++p;
    if (p[0] != '"' || p[1] != '"') return p;
    p += 2;
  }
}

}  // namespace

template <class Char>
std::vector<std::basic_string<Char>> SplitCommandLine(const Char* line) {
  std::vector<std::basic_string<Char>> parameters;
  const Char* p = line;
  for (;;) {
    p = SkipToParameter(p);
    std::basic_string<Char> parameter;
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

template std::vector<std::string> SplitCommandLine(const char*);
template std::vector<std::wstring> SplitCommandLine(const wchar_t*);

}  // namespace platform
