// Writes a ZRQ archive in one pass over its members' data. The directory's length follows
// from the names alone, so the data is written first, after room for the header and the
// directory, and those are filled in at the end, once every size is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace archive {

class ArchiveWriter {
 public:
  ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Adds the next member's name; false, adding nothing, when the directory would grow past
  // what the header can tell or the name holds a 0 byte.
  bool AddName(std::string_view name);
  std::size_t Count() const { return starts_.size(); }
  std::string_view Name(std::size_t index) const;

  // Writes into `out`, an empty file, from here on. Failures of the output are raised as
  // support::EInOutError.
  void Begin(platform::File out);
  // Whether the next member may hold `size` bytes: its offset and its size must fit 32 bits.
  bool Takes(std::uint64_t size) const;
  // The next member's data, read straight into the buffer: room for more of it, never
  // empty, and then how much was put there. `EndMember` closes the member.
  std::span<char> Room();
  void Put(std::size_t length);
  void EndMember();
  // Where the next byte goes in the archive.
  std::uint64_t Position() const { return written_ + used_; }
  // Writes out the data still buffered, then the header and the directory.
  void Finish();

 private:
  void FlushBuffer();
  // Where the directory entry `index` ends: at the next name, or at the directory's end.
  std::size_t EntryEnd(std::size_t index) const;

  // The directory as it will be written, sizes 0 until known; where each name starts.
  std::string directory_;
  std::vector<std::uint32_t> starts_;
  std::size_t ended_ = 0;  // members whose data is complete

  platform::File out_;
  std::uint64_t written_ = 0;  // bytes handed to the system, the hole for the directory included
  std::uint64_t member_start_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace archive
