// Members written by several threads at once, since a file system makes files from several
// threads faster than from one, while this thread reads the archive once through, as one
// thread would: a small member's bytes go to a worker from the reader's buffer, a large one
// is copied by the reader itself inside the platform. What a user sees is what one thread
// writing them in order leaves: outcomes are handed back in archive order, a run stopped at
// a member keeps no member after it, and a file there is replaced only once every member
// before it is told.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "archive/disk_writer.h"

namespace archive {

// Hands one member's outcome over, on the thread that called WriteMembers; false stops the
// run there: no member after it stays written.
using TellOutcome =
    std::function<bool(std::size_t index, DiskWriter::Outcome outcome, const Obstacle& why)>;

// Writes the members `indices` of `archive` (in archive order, no two reaching one file)
// through `writer`, open on the folder, and `workers` more like it; none: this thread
// alone, each member as DiskWriter::Write does. `progress` hears of every member's bytes.
void WriteMembers(Archive& archive, DiskWriter& writer, const EntryList& entries,
                  const std::vector<std::size_t>& indices, unsigned workers, CopyProgress* progress,
                  const TellOutcome& tell);

}  // namespace archive
