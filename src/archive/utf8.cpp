/*
 * Decodes one UTF-8 character: the lead byte fixes the length and the range allowed for the second
 * byte.
 */
#include "archive/utf8.h"

namespace archive {

std::size_t Utf8Character(std::string_view bytes, std::uint32_t& code_point) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below
    if (lead == 0xED) high = 0x9F;  // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  // Keeps the lead's own bits: for E2 82 AC the mask is 0x0F, and value goes 0x2, 0x82, 0x20AC.
  std::uint32_t value = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    value = value << 6 | (next & 0x3F);
  }
  code_point = value;
  return length;
}

}  // namespace archive
