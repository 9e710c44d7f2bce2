/*
 * Turns name bytes into quoted JSON strings that hold only printable ASCII: AppendJsonText decodes
 * and escapes characters, AppendJsonHex writes two digits a byte.
 */
#include "zrq/json_text.h"

#include <cstdint>

#include "archive/utf8.h"

namespace zrq {
namespace {

const char kDigits[] = "0123456789abcdef";

void AppendUnit(std::string& to, std::uint32_t unit) {
  to.append("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) to.push_back(kDigits[(unit >> shift) & 15]);
}

void AppendCodePoint(std::string& to, std::uint32_t c) {
  if (c == '"' || c == '\\') {
    to.push_back('\\');
    to.push_back(static_cast<char>(c));
  } else if (c >= 0x20 && c < 0x7F) {
    to.push_back(static_cast<char>(c));
  } else if (c < 0x10000) {
    AppendUnit(to, c);
  } else {
    const std::uint32_t above = c - 0x10000;
    AppendUnit(to, 0xD800 + (above >> 10));
    AppendUnit(to, 0xDC00 + (above & 0x3FF));
  }
}

}  // namespace

void AppendJsonText(std::string& to, std::string_view name) {
  to.push_back('"');
  std::size_t i = 0;
  while (i < name.size()) {
    std::uint32_t c = 0;
    const std::size_t length = archive::Utf8Character(name.substr(i), c);
    AppendCodePoint(to, length == 0 ? 0xFFFD : c);
    // A bad byte advances by one, so the loop ends and decoding resumes at the next byte.
    i += length == 0 ? 1 : length;
  }
  to.push_back('"');
}

void AppendJsonHex(std::string& to, std::string_view bytes) {
  to.push_back('"');
  for (const char byte : bytes) {
    // Unsigned first: a negative char would index before kDigits.
    const auto value = static_cast<unsigned char>(byte);
    to.push_back(kDigits[value >> 4]);
    to.push_back(kDigits[value & 15]);
  }
  to.push_back('"');
}

}  // namespace zrq
