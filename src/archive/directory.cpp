#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "archive/format.h"
#include "archive/little_endian.h"

namespace archive {

void Archive::ReadDirectory() {
  entries_.Clear();
  tail_.clear();
  near_entry_ = 0;
  near_entry_at_ = kHeaderSize;
  std::uint32_t offset = data_start_;
  unsigned char size_bytes[4];
  std::uint64_t size_at = 0;  // where the entry's size begins, once its name is read
  try {
    // Only the start of an entry is compared with the end of the directory: an entry that
    // begins before it is read whole.
    while (file_.Position() < data_start_) {
      size_at = 0;
      entries_.BeginEntry();
      file_.ReadThroughZero(
          [this](const char* data, std::size_t length) { entries_.AppendName(data, length); });
      size_at = file_.Position();
      file_.ReadExact(size_bytes, sizeof size_bytes);
      const std::uint32_t size = LittleEndian32(size_bytes);
      entries_.FinishEntry(offset, size);
      offset += size;
    }
  } catch (const support::EInOutError& error) {
    // A stream has passed what it gave of the entry it ended inside, which a file would
    // give a member stored there.
    if (file_.IsStream() && error.Code() == support::kReadPastEnd) {
      tail_ = entries_.Unfinished();
      if (size_at != 0) {
        tail_.push_back('\0');
        tail_.append(reinterpret_cast<const char*>(size_bytes),
                     static_cast<std::size_t>(file_.Position() - size_at));
      }
    }
    head_end_ = file_.Position();
    throw;
  }
  head_end_ = file_.Position();
}

std::uint64_t Archive::EndOfEntries() const {
  std::uint64_t end = kHeaderSize;
  for (std::size_t i = 0; i < entries_.Count(); ++i) {
    end += entries_[i].Name.size() + kEntryOverhead;
  }
  return end;
}

// The bytes are made again from the header and the entries, which hold them all; the
// entry reached last is where the next block of a member is looked for.
std::size_t Archive::HeadBytes(std::uint64_t at, char* out, std::size_t count) {
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, head_end_ - at));
  std::size_t done = 0;
  // Copies what is asked of `bytes`, which begin at `start`, while the next byte asked
  // lies among them.
  const auto take = [&](const char* bytes, std::size_t length, std::uint64_t start) {
    const std::uint64_t next = at + done;
    if (done == count || next < start || next - start >= length) return;
    const std::size_t skip = static_cast<std::size_t>(next - start);
    const std::size_t piece = std::min(length - skip, count - done);
    std::memcpy(out + done, bytes + skip, piece);
    done += piece;
  };
  char header[kHeaderSize];
  std::memcpy(header, header_.Magic, sizeof header_.Magic);
  PutLittleEndian32(header + sizeof header_.Magic, header_.DirSize);
  take(header, sizeof header, 0);
  if (at + done < near_entry_at_) {
    near_entry_ = 0;
    near_entry_at_ = kHeaderSize;
  }
  while (done < count && near_entry_ < entries_.Count()) {
    const TZRQEntry& entry = entries_[near_entry_];
    char rest[kEntryOverhead] = {};
    PutLittleEndian32(rest + 1, entry.Size);
    take(entry.Name.data(), entry.Name.size(), near_entry_at_);
    take(rest, sizeof rest, near_entry_at_ + entry.Name.size());
    if (done == count) break;
    ++near_entry_;
    near_entry_at_ += entry.Name.size() + kEntryOverhead;
  }
  if (near_entry_ == entries_.Count()) take(tail_.data(), tail_.size(), near_entry_at_);
  return done;
}

}  // namespace archive
