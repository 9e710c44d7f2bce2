#pragma once

#include <string>
#include <vector>

namespace zrq {

// Exit statuses: success, a problem the command found and reports, trouble.
constexpr int kSuccess = 0;
constexpr int kProblem = 1;
constexpr int kTrouble = 2;

// Runs the command that `args` (the parameters after the program's name) names and returns
// the exit status.
int Run(const std::vector<std::string>& args);

}  // namespace zrq
