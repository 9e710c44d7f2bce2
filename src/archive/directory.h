#pragma once

#include <cstdint>

#include "archive/entry_list.h"

namespace archive {

// Reads the whole directory of the open archive, which stands right after its header,
// into `entries`, giving each entry its absolute data offset.
void ReadDirectory(EntryList& entries);

// Where the entry after the last of `entries` begins in the archive.
std::uint64_t EndOfEntries(const EntryList& entries);

}  // namespace archive
