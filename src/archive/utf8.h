// Reading bytes as UTF-8, strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace archive {

// The length of the well-formed UTF-8 character at the start of `bytes`, 0 when there is
// none; its code point goes to `code_point`.
std::size_t Utf8Character(std::string_view bytes, std::uint32_t& code_point);

}  // namespace archive
