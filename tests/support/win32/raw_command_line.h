// Windows hands a program one command line, which the program splits itself; this starts a
// program with a command line exactly as given.
#pragma once

#include <string>

#include "process_runner.h"

namespace process {

// `command_line` is the whole line, the program's name included.
Result RunCommandLine(const std::string& program, const std::string& command_line,
                      const Options& options = {});

}  // namespace process
