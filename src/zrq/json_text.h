// Names in JSON. A JSON string holds text, a name holds bytes: "name" is the name read as
// UTF-8, with U+FFFD for each byte that is not, and "name_hex" holds its bytes exactly.
// Both are plain ASCII, so no terminal acts on them either.
#pragma once

#include <string>
#include <string_view>

namespace zrq {

// Appends `name` as a JSON string literal, quotes included.
void AppendJsonText(std::string& to, std::string_view name);
// Appends the bytes as a JSON string of lower-case hexadecimal digits, quotes included.
void AppendJsonHex(std::string& to, std::string_view bytes);

}  // namespace zrq
