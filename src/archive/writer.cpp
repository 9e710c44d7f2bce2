/*
 * Builds the directory in memory and sends the members' data out through one buffer. Names come
 * first, since they alone fix the directory's length. Then either the sizes are told and Begin
 * writes the head before the data, or BeginBeforeSizes skips over the head's room and Finish fills
 * it in last. In both orders written_ plus used_ is the offset of the next byte, which the
 * buffering and the limit checks rely on.
 */
#include "archive/writer.h"

#include <algorithm>
#include <cstring>

#include "archive/format.h"
#include "archive/little_endian.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

constexpr std::uint64_t kLargest32 = UINT32_MAX;

}  // namespace

ArchiveWriter::ArchiveWriter() : buffer_(new char[kBufferSize]) {}

bool ArchiveWriter::AddName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  // DataStart, the directory's end, is a 32-bit offset too.
  if (kHeaderSize + directory_.size() + name.size() + kEntryOverhead > kLargest32) return false;
  starts_.push_back(static_cast<std::uint32_t>(directory_.size()));
  directory_.append(name);
  // The entry's last 4 bytes stay zero until AddSize fills them in.
  directory_.append(kEntryOverhead, '\0');
  return true;
}

std::size_t ArchiveWriter::EntryEnd(std::size_t index) const {
  return index + 1 < starts_.size() ? starts_[index + 1] : directory_.size();
}

std::string_view ArchiveWriter::Name(std::size_t index) const {
  const std::size_t start = starts_[index];
  return std::string_view(directory_).substr(start, EntryEnd(index) - kEntryOverhead - start);
}

bool ArchiveWriter::Takes(std::uint64_t size) const {
  // The sum is where this member would begin, after the data of those already sized; its own size
  // is checked apart, so its end may lie past 32 bits.
  return size <= kLargest32 && kHeaderSize + directory_.size() + data_size_ <= kLargest32;
}

void ArchiveWriter::AddSize(std::uint64_t size) {
  // Sizes go to the entries in the order of their names, and a member without a size must remain.
  PutLittleEndian32(directory_.data() + EntryEnd(sized_) - 4, static_cast<std::uint32_t>(size));
  ++sized_;
  data_size_ += size;
}

std::uint64_t ArchiveWriter::Size(std::size_t index) const {
  return LittleEndian32(reinterpret_cast<const unsigned char*>(directory_.data()) +
                        EntryEnd(index) - 4);
}

void ArchiveWriter::Begin(platform::File out) {
  out_ = out;
  WriteHead();
  written_ = kHeaderSize + directory_.size();
}

void ArchiveWriter::WriteHead() {
  char header[kHeaderSize];
  std::memcpy(header, kSignature, sizeof kSignature);
  PutLittleEndian32(header + sizeof kSignature, static_cast<std::uint32_t>(directory_.size()));
  support::Check(support::WriteAllOrDiskFull(out_, header, sizeof header));
  support::Check(support::WriteAllOrDiskFull(out_, directory_.data(), directory_.size()));
}

void ArchiveWriter::BeginBeforeSizes(platform::File out) {
  out_ = out;
  sizes_after_ = true;
  data_start_ = kHeaderSize + directory_.size();
  support::Check(platform::Seek(out_, data_start_));
  written_ = data_start_;
}

bool ArchiveWriter::PastOffsets() const {
  // Counts the header alone and no directory, since LeaveOut may still shrink that.
  return kHeaderSize + (Position() - data_start_) > kLargest32;
}

void ArchiveWriter::LeaveOut(const std::vector<bool>& left_out) {
  std::string kept;
  std::vector<std::uint32_t> starts;
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    if (left_out[i]) continue;
    starts.push_back(static_cast<std::uint32_t>(kept.size()));
    // Entries are copied whole and their starts counted anew: with starts 0, 10 and 22, leaving
    // out the second gives 0 and 10.
    kept.append(directory_, starts_[i], EntryEnd(i) - starts_[i]);
  }
  directory_ = std::move(kept);
  starts_ = std::move(starts);
}

std::span<char> ArchiveWriter::Room() {
  // Each write ends where the archive reaches a multiple of the buffer's size, so that all
  // but the first cover whole pages of it and the system has no page to fill in first.
  if (used_ == kBufferSize || (used_ != 0 && Position() % kBufferSize == 0)) FlushBuffer();
  // With 100 bytes written and none buffered, this offers 1048476; once they are put, Position is
  // a multiple of the buffer's size and the next call flushes.
  const std::size_t to_boundary = kBufferSize - static_cast<std::size_t>(Position() % kBufferSize);
  return std::span<char>(buffer_.get() + used_, std::min(to_boundary, kBufferSize - used_));
}

void ArchiveWriter::Put(std::size_t length) {
  used_ += length;
}

void ArchiveWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::span<char> room = Room();
    const std::size_t piece = std::min(room.size(), bytes.size());
    std::memcpy(room.data(), bytes.data(), piece);
    Put(piece);
    bytes.remove_prefix(piece);
  }
}

void ArchiveWriter::FlushBuffer() {
  if (used_ == 0) return;
  support::Check(support::WriteAllOrDiskFull(out_, buffer_.get(), used_));
  written_ += used_;
  used_ = 0;
}

void ArchiveWriter::Finish() {
  FlushBuffer();
  if (!sizes_after_) return;
  // The two differ only when LeaveOut has made the directory shorter than the room left for it.
  if (data_start_ != kHeaderSize + directory_.size()) MoveData();
  support::Check(platform::Seek(out_, 0));
  WriteHead();
}

// Front to back, a buffer at a time: each piece is read before the one it lands on is
// written, wherever they overlap.
void ArchiveWriter::MoveData() {
  // LeaveOut only removes entries, so this is above zero. The buffer is reused for the move, which
  // is why Finish flushes it first.
  const std::uint64_t shift = data_start_ - (kHeaderSize + directory_.size());
  for (std::uint64_t at = data_start_; at < written_;) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, written_ - at));
    support::Check(platform::Seek(out_, at));
    std::size_t done = 0;
    for (std::size_t got = 0; done < piece; done += got) {
      support::Check(platform::Read(out_, buffer_.get() + done, piece - done, got));
      // A file that ends early would otherwise keep this loop going for ever.
      if (got == 0) support::Check(support::kReadPastEnd);
    }
    support::Check(platform::Seek(out_, at - shift));
    support::Check(support::WriteAllOrDiskFull(out_, buffer_.get(), piece));
    at += piece;
  }
  written_ -= shift;
  // The last shift bytes are a leftover of the old place: data from 100 to 1000 moved up by 30
  // ends at 970.
  support::Check(platform::Truncate(out_, written_));
}

platform::File ArchiveWriter::Hand() {
  FlushBuffer();
  return out_;
}

}  // namespace archive
