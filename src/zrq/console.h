// zrq's two channels: results on standard output, problems on standard error as
// "zrq: NAME: what went wrong".
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace zrq {

// Appends to standard output, which is buffered and written out by Flush. False once a
// write has failed.
void Out(std::string_view text);
bool Flush();
// Tells, once, why standard output failed: "zrq: standard output: disk full".
void OutputProblem(platform::Code code);
// Flush, telling why standard output failed, once, when it did.
bool FlushOrTell();

// Flushes standard output, then one line on standard error: "zrq: " NAME ": " PROBLEM,
// with NAME shown as the listing shows names.
void Problem(std::string_view name, std::string_view problem);

}  // namespace zrq
