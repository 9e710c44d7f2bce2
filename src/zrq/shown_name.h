// Names as zrq shows them, in what its text output is read as.
#pragma once

#include <string>
#include <string_view>

#include "archive/shown_name.h"

namespace zrq {

// For this platform's text output.
std::string Shown(std::string_view name);
using archive::Shown;
// Shown(name) put at the end of `to`, which a long output builds with no string a name.
void AppendShown(std::string& to, std::string_view name);

}  // namespace zrq
