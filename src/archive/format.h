// The ZRQ format's fixed parts, shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace archive {

inline constexpr char kSignature[4] = {'V', 'X', 'B', 'G'};
// The signature and the directory's length.
inline constexpr std::uint32_t kHeaderSize = 8;
// What a directory entry holds besides its name: the 0 byte after it and the size.
inline constexpr std::size_t kEntryOverhead = 1 + 4;

}  // namespace archive
