#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a whole command line, the program's name included, into its parameters.
// Separators are the code units 1 to 32; double quotes group and are dropped; there is no
// escape; a pair of double quotes standing alone is no parameter. For bytes and for the
// UTF-16 units of Windows' own command line alike.
template <class Char>
std::vector<std::basic_string<Char>> SplitCommandLine(const Char* line);

extern template std::vector<std::string> SplitCommandLine(const char*);
extern template std::vector<std::wstring> SplitCommandLine(const wchar_t*);

// Splits a whole command line by the rules most Windows programs follow, the program's
// name included. Spaces and tabs separate; double quotes group and are dropped, and "" is
// an empty argument, which counts; a backslash escapes a double quote, and before one
// backslashes come in pairs, each pair one backslash; other backslashes are characters;
// inside quotes, "" is one double quote. The program's name ends at the first space or
// tab outside quotes and takes no escape.
template <class Char>
std::vector<std::basic_string<Char>> SplitArguments(const Char* line);

extern template std::vector<std::string> SplitArguments(const char*);
extern template std::vector<std::wstring> SplitArguments(const wchar_t*);

}  // namespace platform
