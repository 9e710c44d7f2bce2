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

}  // namespace platform
