// Writes a ZRQ archive. Front to back, so that it may go where nothing can be rewritten,
// such as a pipe: every member's size is told before any byte goes out, the header and
// the directory are written first, and then the members' data in order. Into a file, the
// sizes may instead be told after the data: the directory's length follows from the names
// alone, so the data goes out first, each member's as the caller reads it, and the
// directory is written over the room left for it at the end.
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
  // The data goes out in pieces of this size: large enough that writes cost few calls,
  // small enough to stay in the processor's cache. Copied inside the system, members would
  // land at offsets that are not at a page's start, which costs it half as much again as
  // these writes of whole pages.
  static constexpr std::size_t kBufferSize = 1 << 20;

  ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Adds the next member's name; false, adding nothing, when the directory would grow past
  // what the header can tell or the name holds a 0 byte. Every name comes before any size.
  bool AddName(std::string_view name);
  std::size_t Count() const { return starts_.size(); }
  std::string_view Name(std::size_t index) const;

  // Whether the next member whose size is still untold may hold `size` bytes: its offset
  // and its size must fit 32 bits.
  bool Takes(std::uint64_t size) const;
  // Tells that member's size, which it takes.
  void AddSize(std::uint64_t size);
  // The size told for member `index`, and for all of them together.
  std::uint64_t Size(std::size_t index) const;
  std::uint64_t DataSize() const { return data_size_; }

  // Writes the header and the directory into `out`, an empty file, and the data from here
  // on; every size has been told. Failures of the output are raised as
  // support::EInOutError.
  void Begin(platform::File out);
  // Instead, before any size is told: leaves room for the header and the directory in
  // `out`, an empty file opened to be read and written, and writes the data from there on.
  // Every name has been added; the members' data follows in order, that of members left
  // out missing, and then LeaveOut, the sizes and Finish.
  void BeginBeforeSizes(platform::File out);
  // Whether the data put so far already reaches past what a 32-bit offset can tell, however
  // short the directory turns out: no member after it may be taken.
  bool PastOffsets() const;
  // Takes the members marked out of the directory, before any size is told.
  void LeaveOut(const std::vector<bool>& left_out);
  // The next member's data, read straight into the buffer: room for more of it, never
  // empty, and then how much was put there; the caller puts exactly the size it told.
  std::span<char> Room();
  void Put(std::size_t length);
  // The same for data already in memory: all of `bytes`, through the buffer.
  void Append(std::string_view bytes);
  // Writes out the data still buffered; where the sizes came after the data, moves it up
  // to the directory's end, should members have been left out, and writes the header and
  // the directory in front of it.
  void Finish();
  // Hands the output over for data copied into it elsewhere, such as inside the platform:
  // what is buffered goes out first. Took then tells how much that copy wrote.
  platform::File Hand();
  void Took(std::uint64_t length) { written_ += length; }

 private:
  void FlushBuffer();
  // Where the directory entry `index` ends: at the next name, or at the directory's end.
  std::size_t EntryEnd(std::size_t index) const;
  // Where the next byte goes in the archive.
  std::uint64_t Position() const { return written_ + used_; }
  void WriteHead();
  // Moves the data written from data_start_ on up to the directory's end.
  void MoveData();

  // The directory as it will be written; where each name starts.
  std::string directory_;
  std::vector<std::uint32_t> starts_;
  std::size_t sized_ = 0;  // members whose size is told
  std::uint64_t data_size_ = 0;
  // The sizes come after the data, which begins at data_start_ in the output.
  bool sizes_after_ = false;
  std::uint64_t data_start_ = 0;

  platform::File out_;
  std::uint64_t written_ = 0;  // bytes handed to the system
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace archive
