// One member's data, from the open file it is made from into the archive being written.
#pragma once

#include <cstdint>

#include "archive/archive.h"
#include "archive/writer.h"
#include "platform/platform.h"

namespace archive {

struct InputCopied {
  enum Result { kCopied, kReadFailed, kGrew, kShrank };
  Result result = kCopied;
  platform::Code code = platform::kSuccess;  // kReadFailed
};

// Appends `size` bytes of `in`, read from where it stands, to `writer`; a file that turns
// out longer or shorter is told, and the data put then are not all of it. Failures of the
// archive itself are raised.
InputCopied CopyInput(platform::File in, std::uint64_t size, ArchiveWriter& writer,
                      CopyProgress* progress);

}  // namespace archive
