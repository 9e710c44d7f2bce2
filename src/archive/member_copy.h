#pragma once

#include <cstdint>
#include <optional>

#include "archive/entry_list.h"
#include "platform/platform.h"

namespace archive {

constexpr std::uint32_t kCopyBlockSize = 32768;

// Told of the bytes a copy has written, as it goes.
class CopyProgress {
 public:
  virtual void Copied(std::uint64_t bytes) = 0;

 protected:
  ~CopyProgress() = default;
};

// How much of the member's data an archive of `archive_size` bytes holds.
std::uint64_t DataThere(const TZRQEntry& entry, std::uint64_t archive_size);
// How much of it the copy writes before it meets the end of the archive: all of it, or
// the whole blocks before the short one.
std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size);

// Copies the member's `Size` bytes from the archive, which stands at its `Offset`, to
// `to`: through `buffer` in blocks counted from the member's start, each written only once
// read whole, and first inside the platform, when `in_platform`, as much as those blocks
// would write before the end of the archive (`archive_size`, when known). A read that
// meets the end raises kReadPastEnd, a write that makes no progress kDiskFull. With
// `progress`, the platform copies in pieces, each told as it is done, as is each block.
void CopyMemberData(const TZRQEntry& entry, std::optional<std::uint64_t> archive_size,
                    platform::File to, bool in_platform, char (&buffer)[kCopyBlockSize],
                    CopyProgress* progress = nullptr);

}  // namespace archive
