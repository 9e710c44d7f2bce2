/*
 * Converts 32-bit numbers by shifts, lowest byte first, whatever the machine's byte order or the
 * pointer's alignment: 0x0102 becomes 02 01 00 00.
 */
#pragma once

#include <cstdint>

namespace archive {

inline std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void PutLittleEndian32(char* to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace archive
