// Hashes for the tables of names: SipHash-1-3 under a key drawn afresh for each run, so
// that no archive can be made whose names all fall into one slot.
#pragma once

#include <cstdint>
#include <string_view>

namespace archive {

std::uint64_t KeyedHash(std::string_view bytes);
// Of a number, such as a file's identity, under the same key.
std::uint64_t KeyedHash(std::uint64_t value);

}  // namespace archive
