// One open archive: its file, its header, its directory, and the copy of a member's data.
// Both programs hold archives as values of this type; none is shared between them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/entry_list.h"
#include "platform/platform.h"
#include "support/input_file.h"

namespace archive {

struct TZRQHeader {
  char Magic[4];
  std::uint32_t DirSize;
};

constexpr std::uint32_t kCopyBlockSize = 32768;

// Told how much of a member has been copied, as the copy goes on.
class CopyProgress {
 public:
  virtual void Copied(std::uint64_t bytes) = 0;

 protected:
  ~CopyProgress() = default;
};

class Archive {
 public:
  Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Opens the file read-only, denying writers: the platform's code, or kPathTooLong.
  platform::Code Open(const std::string& path);
  // Takes an open file, or a stream that is read once through: header, directory, then
  // the members' data in order.
  void Adopt(platform::File file, bool stream);
  // The same for bytes that the program holds or is handed, which must outlive this.
  void Adopt(support::ByteSource& source, bool stream);
  bool IsOpen() const { return file_.IsOpen(); }
  bool IsStream() const { return file_.IsStream(); }
  // Where the next byte read comes from.
  std::uint64_t Position() const { return file_.Position(); }
  platform::File Handle() const { return file_.Handle(); }
  // A refused close is raised.
  void Close() { file_.Close(); }

  // Reads the 8-byte header; true when all of it is there and it carries the signature.
  bool CheckHeader();
  const TZRQHeader& Header() const { return header_; }
  // DirSize + 8, modulo 2^32: where the directory ends and the first member's data begins.
  std::uint32_t DataStart() const { return data_start_; }

  // Reads the whole directory, which stands right after the header, giving each entry its
  // absolute data offset. The end of the file inside an entry raises kReadPastEnd; the
  // entries before it stay read.
  void ReadDirectory();
  const EntryList& Entries() const { return entries_; }
  // Where the entry after the last one read begins.
  std::uint64_t EndOfEntries() const;

  // Whether the member's data can still be read: always from a file; from a stream when
  // they lie ahead of it, or in its header and directory, which stay at hand as the
  // entries, or begin there and go on where the stream stands.
  bool CanCopy(const TZRQEntry& entry) const;

  // Moves to `offset`; a seek to where the archive stands already costs nothing.
  void Seek(std::uint32_t offset) { file_.Seek(offset); }

  // Reads a stream through to its end, so that its length is known; nothing after.
  void ReadToEnd();

  // The file's length; none when the platform can't tell. Asked once.
  std::optional<std::uint64_t> Size();

  // Copies the member's `Size` bytes, from its `Offset`, to `to`: through one buffer in blocks
  // counted from the member's start, each written only once read whole, and first inside the
  // platform, when `in_platform`, as much as those blocks would write before the end of the
  // archive. A read that meets the end raises kReadPastEnd or, with `keep_short`, writes
  // what there is and ends; a write that makes no progress raises kDiskFull. Returns the
  // bytes written. On a stream, what lies before its position comes from the header and
  // directory, and a member that CanCopy refuses raises kSeekBack.
  std::uint64_t CopyMember(const TZRQEntry& entry, platform::File to, bool in_platform,
                           CopyProgress* progress = nullptr, bool keep_short = false);

  // Reads up to `count` bytes of the member's data from its byte `at` on into `out`, with
  // no buffer between: fewer where the member or the archive ends. A stream reads only
  // forward, or from its header and directory; what it has passed raises kSeekBack.
  std::size_t ReadData(const TZRQEntry& entry, std::uint64_t at, void* out, std::size_t count);

  // The same walk through the member's data without the platform's copy: each block, whole,
  // to `block(data, length)`, up to where the archive ends. Returns the bytes handed over.
  template <class Block>
  std::uint64_t ReadMember(const TZRQEntry& entry, Block&& block) {
    Reach(entry);
    return EachBlock(entry, 0, true, block);
  }

 private:
  // Moves to the member's data, unless a stream holds them behind it; whether it does.
  bool Reach(const TZRQEntry& entry);
  // Hands the member's data from `done` on to `block`, in blocks counted from its start;
  // short where the archive ends, with `keep_short`, and raises kReadPastEnd else.
  template <class Block>
  std::uint32_t EachBlock(const TZRQEntry& entry, std::uint32_t done, bool keep_short,
                          Block&& block) {
    do {
      const std::uint32_t to_block_end = kCopyBlockSize - done % kCopyBlockSize;
      const std::uint32_t piece = std::min(entry.Size - done, to_block_end);
      const std::uint32_t got = ReadBlock(std::uint64_t{entry.Offset} + done, piece, keep_short);
      block(static_cast<const char*>(buffer_), got);
      done += got;
      if (got != piece) break;
    } while (done != entry.Size);
    return done;
  }

  // Reads `count` bytes of data at `at` into the buffer; returns how many there are.
  std::uint32_t ReadBlock(std::uint64_t at, std::uint32_t count, bool keep_short);
  // Copies up to `count` bytes at `at`, below head_end_, of the header and directory as the
  // stream gave them; returns how many.
  std::size_t HeadBytes(std::uint64_t at, char* out, std::size_t count);

  support::InputFile file_;
  TZRQHeader header_ = {};
  std::uint32_t data_start_ = 0;
  EntryList entries_;
  // Where what was read of the header and directory ends. Those bytes are the header and
  // the entries again, then `tail_`: what a stream gave of an entry it ended inside.
  std::uint64_t head_end_ = 0;
  std::string tail_;
  // The entry HeadBytes reached last, and where it begins: a member is read forward.
  std::size_t near_entry_ = 0;
  std::uint64_t near_entry_at_ = 0;
  std::optional<std::optional<std::uint64_t>> size_;
  char buffer_[kCopyBlockSize];
};

// The first entry whose data an archive of `archive_size` bytes does not hold whole, or
// none.
std::optional<std::size_t> FirstCutShort(const EntryList& entries, std::uint64_t archive_size);
// How much of the member's data an archive of `archive_size` bytes holds.
std::uint64_t DataThere(const TZRQEntry& entry, std::uint64_t archive_size);
// How much of it the copy writes before it meets the end of the archive: all of it, or
// the whole blocks before the short one.
std::uint64_t CopyWrites(const TZRQEntry& entry, std::uint64_t archive_size);

}  // namespace archive
