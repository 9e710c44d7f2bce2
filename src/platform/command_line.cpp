/*
 * Two splitters walk a terminated string with a pointer that each helper takes and hands back
 * moved on. SplitArguments gives the first element to ProgramName and the rest to Argument, which
 * has the backslash rules. SplitCommandLine treats all parameters alike. The helpers stop at the
 * terminator even inside an open quote.
 */
#include "platform/command_line.h"

#include <type_traits>

namespace platform {
namespace {

template <class Char>
bool IsSeparator(Char c) {
  // Unsigned first: a byte such as 0xC3 is negative in a signed char and would pass as a
  // separator.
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

template <class Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t';
}

template <class Char>
const Char* SkipBlanks(const Char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The program's name: quotes group, and nothing escapes.
template <class Char>
const Char* ProgramName(const Char* p, std::basic_string<Char>& name) {
  bool quoted = false;
  for (; *p != 0 && (quoted || !IsBlank(*p)); ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else {
      name += *p;
    }
  }
  return p;
}

// One argument after the name, from its first character.
template <class Char>
const Char* Argument(const Char* p, std::basic_string<Char>& argument) {
  bool quoted = false;
  while (*p != 0 && (quoted || !IsBlank(*p))) {
    std::size_t backslashes = 0;
    while (*p == '\\') ++backslashes, ++p;
    if (*p != '"') {
      argument.append(backslashes, '\\');
      // After backslashes the character goes back to the loop's test, since it may be a blank or
      // the terminator that ends the argument.
      if (backslashes == 0) argument += *p++;
      continue;
    }
    // Three backslashes and a quote give one backslash and a literal quote; two give one
    // backslash, and the quote opens or closes.
    argument.append(backslashes / 2, '\\');
    if (backslashes % 2 == 1) {
      argument += *p++;
    } else if (quoted && p[1] == '"') {
      argument += '"';
      p += 2;
    } else {
      quoted = !quoted;
      ++p;
    }
  }
  return p;
}

}  // namespace

template <class Char>
std::vector<std::basic_string<Char>> SplitArguments(const Char* line) {
  std::vector<std::basic_string<Char>> arguments;
  const Char* p = line;
  if (*p == 0) return arguments;
  arguments.emplace_back();
  p = ProgramName(p, arguments.back());
  for (p = SkipBlanks(p); *p != 0; p = SkipBlanks(p)) {
    // Added before parsing, so "" still leaves its empty element.
    arguments.emplace_back();
    p = Argument(p, arguments.back());
  }
  return arguments;
}

template std::vector<std::string> SplitArguments(const char*);
template std::vector<std::wstring> SplitArguments(const wchar_t*);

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
    // Empty only at the line's end, as lone quote pairs were skipped before.
    if (parameter.empty()) return parameters;
    parameters.push_back(std::move(parameter));
  }
}

template std::vector<std::string> SplitCommandLine(const char*);
template std::vector<std::wstring> SplitCommandLine(const wchar_t*);

}  // namespace platform
