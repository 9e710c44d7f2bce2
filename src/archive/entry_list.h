// The archive's directory in memory. Names are packed into large blocks that never move,
// so a directory of many small entries costs little more than its size in the archive.
// Each name is followed by a 0 byte, which its view leaves out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace archive {

struct TZRQEntry {
  std::string_view Name;
  std::uint32_t Offset;
  std::uint32_t Size;
};

class EntryList {
 public:
  void Clear();
  std::size_t Count() const { return count_; }
  const TZRQEntry& operator[](std::size_t index) const {
    return chunks_[index >> kChunkBits][index & (kChunk - 1)];
  }

  // Adds an entry whose name arrives in pieces through AppendName.
  void BeginEntry();
  void AppendName(const char* data, std::size_t length);
  void FinishEntry(std::uint32_t offset, std::uint32_t size);
  // What arrived of the name of an entry begun and not finished.
  std::string_view Unfinished() const {
    return std::string_view(name_, static_cast<std::size_t>(used_ - name_));
  }

 private:
  // Makes room for `length` more bytes after the name being built, moving it if needed.
  void Reserve(std::size_t length);

  // The entries in chunks that never move, each a power of two long, so that a look at one
  // costs a shift and a mask: every pass over a long directory looks at each.
  static constexpr std::size_t kChunkBits = 10;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
  std::vector<std::unique_ptr<TZRQEntry[]>> chunks_;
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_end_ = nullptr;
  char* name_ = nullptr;  // start of the name being built
  char* used_ = nullptr;  // end of it
};

}  // namespace archive
