/*
 * Points an archive at a file, stream or byte source and reads the eight bytes that decide where
 * its directory ends. Open or an Adopt comes first and clears the entries and length of an earlier
 * archive; CheckHeader must then run before ReadDirectory, which reads up to data_start_.
 */
#include "archive/archive.h"

#include <cstring>
#include <memory>

#include "archive/format.h"
#include "archive/little_endian.h"

namespace archive {

platform::Code Archive::Open(const std::string& path) {
  entries_.Clear();
  tail_.clear();
  head_end_ = 0;
  size_.reset();
  return file_.Open(path);
}

void Archive::Adopt(platform::File file, bool stream) {
  entries_.Clear();
  tail_.clear();
  head_end_ = 0;
  size_.reset();
  file_.Adopt(file, stream);
}

void Archive::Adopt(support::ByteSource& source, bool stream) {
  Adopt(platform::File(), stream);
  file_.Adopt(source, stream);
}

bool Archive::CheckHeader() {
  unsigned char bytes[8] = {};
  const std::size_t count = file_.ReadCounted(bytes, sizeof bytes);
  std::memcpy(header_.Magic, bytes, sizeof header_.Magic);
  header_.DirSize = LittleEndian32(bytes + 4);
  // The sum wraps: a DirSize of 0xFFFFFFFC gives 4, already behind the position, so ReadDirectory
  // reads no entry.
  data_start_ = header_.DirSize + kHeaderSize;
  head_end_ = file_.Position();
  return count == sizeof bytes && std::memcmp(header_.Magic, kSignature, sizeof kSignature) == 0;
}

void Archive::ReadToEnd() {
  // In large reads: what is read here is only counted.
  constexpr std::size_t kPiece = 1 << 18;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  while (file_.ReadCounted(piece.get(), kPiece) != 0) {
  }
  size_ = file_.Position();
}

std::optional<std::uint64_t> Archive::Size() {
  // The outer optional tells that the length was asked for, so an unknown one is remembered too.
  if (!size_) size_ = file_.Size();
  return *size_;
}

}  // namespace archive
