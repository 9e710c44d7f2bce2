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
  return size <= kLargest32 && kHeaderSize + directory_.size() + data_size_ <= kLargest32;
}

void ArchiveWriter::AddSize(std::uint64_t size) {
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
  char header[kHeaderSize];
  std::memcpy(header, kSignature, sizeof kSignature);
  PutLittleEndian32(header + sizeof kSignature, static_cast<std::uint32_t>(directory_.size()));
  support::Check(support::WriteAllOrDiskFull(out_, header, sizeof header));
  support::Check(support::WriteAllOrDiskFull(out_, directory_.data(), directory_.size()));
  written_ = kHeaderSize + directory_.size();
}

std::span<char> ArchiveWriter::Room() {
  // Each write ends where the archive reaches a multiple of the buffer's size, so that all
  // but the first cover whole pages of it and the system has no page to fill in first.
  if (used_ == kBufferSize || (used_ != 0 && Position() % kBufferSize == 0)) FlushBuffer();
  const std::size_t to_boundary = kBufferSize - static_cast<std::size_t>(Position() % kBufferSize);
  return std::span<char>(buffer_.get() + used_, std::min(to_boundary, kBufferSize - used_));
}

void ArchiveWriter::Put(std::size_t length) {
  used_ += length;
}

void ArchiveWriter::FlushBuffer() {
  if (used_ == 0) return;
  support::Check(support::WriteAllOrDiskFull(out_, buffer_.get(), used_));
  written_ += used_;
  used_ = 0;
}

void ArchiveWriter::Finish() {
  FlushBuffer();
}

platform::File ArchiveWriter::Hand() {
  FlushBuffer();
  return out_;
}

}  // namespace archive
