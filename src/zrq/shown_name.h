// Names as zrq shows them, in what its text output is read as.
#pragma once

#include <string>
#include <string_view>

#include "archive/shown_name.h"

namespace zrq {

// Whether zrq's text output is read as UTF-8, so that names are shown in it as such.
bool TextIsUtf8();

// For this platform's text output.
std::string Shown(std::string_view name);
using archive::Shown;
// Shown(name) put at the end of `to`, which a long output builds with no string a name.
void AppendShown(std::string& to, std::string_view name);

}  // namespace zrq
