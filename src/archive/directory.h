#pragma once

#include "archive/entry_list.h"

namespace archive {

// Reads the whole directory of the open archive, which stands right after its header,
// into `entries`, giving each entry its absolute data offset.
void ReadDirectory(EntryList& entries);

}  // namespace archive
