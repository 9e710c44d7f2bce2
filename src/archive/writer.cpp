#include "archive/writer.h"

#include <cstring>

#include "archive/format.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace archive {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::uint64_t kLargest32 = UINT32_MAX;
// What the system copies in one call: an interrupt waits for the call to end.
constexpr std::size_t kCopyPiece = 64 << 20;

void PutLittleEndian32(char* to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

ArchiveWriter::ArchiveWriter() : buffer_(new char[kBufferSize]) {}

bool ArchiveWriter::AddName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  // DataStart, the directory's end, is a 32-bit offset too.
  if (kHeaderSize + directory_.size() + name.size() + kEntryOverhead > kLargest32) return false;
  starts_.push_back(static_cast<std::uint32_t>(directory_.size()));
  directory_.append(name);
  directory_.append(kEntryOverhead, '\0');
  return true;
}

std::string_view ArchiveWriter::Name(std::size_t index) const {
  const std::size_t start = starts_[index];
  const std::size_t end =
      (index + 1 < starts_.size() ? starts_[index + 1] : directory_.size()) - kEntryOverhead;
  return std::string_view(directory_).substr(start, end - start);
}

void ArchiveWriter::Begin(platform::File out) {
  out_ = out;
  written_ = kHeaderSize + directory_.size();
  support::Check(platform::Seek(out_, static_cast<std::uint32_t>(written_)));
  member_start_ = written_;
}

bool ArchiveWriter::Takes(std::uint64_t size) const {
  return size <= kLargest32 && Position() <= kLargest32;
}

void ArchiveWriter::Write(const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    if (used_ == kBufferSize) FlushBuffer();
    const std::size_t piece = std::min(length, kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes, piece);
    used_ += piece;
    bytes += piece;
    length -= piece;
  }
}

std::uint64_t ArchiveWriter::CopyFrom(platform::File from, std::uint64_t count) {
  FlushBuffer();
  std::uint64_t copied = 0;
  while (copied < count) {
    std::size_t done = 0;
    const std::uint64_t left = count - copied;
    const std::size_t asked = left > kCopyPiece ? kCopyPiece : static_cast<std::size_t>(left);
    if (platform::CopyInside(from, out_, asked, done) != platform::kSuccess || done == 0) break;
    copied += done;
  }
  written_ += copied;
  return copied;
}

void ArchiveWriter::EndMember() {
  const std::uint64_t size = Position() - member_start_;
  const std::size_t size_at =
      (ended_ + 1 < starts_.size() ? starts_[ended_ + 1] : directory_.size()) - 4;
  PutLittleEndian32(directory_.data() + size_at, static_cast<std::uint32_t>(size));
  ++ended_;
  member_start_ = Position();
}

void ArchiveWriter::FlushBuffer() {
  if (used_ == 0) return;
  support::Check(support::WriteAllOrDiskFull(out_, buffer_.get(), used_));
  written_ += used_;
  used_ = 0;
}

void ArchiveWriter::Finish() {
  FlushBuffer();
  char header[kHeaderSize];
  std::memcpy(header, kSignature, sizeof kSignature);
  PutLittleEndian32(header + sizeof kSignature, static_cast<std::uint32_t>(directory_.size()));
  support::Check(platform::Seek(out_, 0));
  support::Check(support::WriteAllOrDiskFull(out_, header, sizeof header));
  support::Check(support::WriteAllOrDiskFull(out_, directory_.data(), directory_.size()));
}

}  // namespace archive
