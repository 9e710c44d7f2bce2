// One input file's data into the archive being written: the one copy loop of create and
// add, which a library over the writer shares, telling what went wrong rather than
// printing it.
#pragma once

#include <cstdint>

#include "archive/archive.h"
#include "archive/writer.h"
#include "platform/platform.h"

namespace archive {

struct InputFault {
  enum Kind { kNone, kRead, kGrew, kShrank };
  Kind kind = kNone;
  platform::Code code = platform::kSuccess;  // kRead: the platform's code
};

// Puts the data of `in`, an open plain file of `size` bytes, into `writer` as the next
// member's: exactly `size` bytes, or a fault when a read fails or the file turns out
// longer or shorter. `in` stays open. Failures of the archive itself are raised as
// support::EInOutError.
InputFault CopyInput(platform::File in, std::uint64_t size, ArchiveWriter& writer,
                     CopyProgress* progress);

}  // namespace archive
