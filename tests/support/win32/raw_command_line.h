// Windows hands a program one command line, which the program splits itself; this starts a
// program with a command line exactly as given.
#pragma once

#include <string>

#include "process_runner.h"

namespace process {

// `command_line` is the whole line, the program's name included; bytes in the ANSI code
// page, or the UTF-16 line that Windows keeps.
Result RunCommandLine(const std::string& program, const std::string& command_line,
                      const Options& options = {});
Result RunCommandLine(const std::string& program, const std::wstring& command_line,
                      const Options& options = {});

}  // namespace process
