#include "archive/entry_list.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace archive {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void EntryList::Clear() {
  chunks_.clear();
  count_ = 0;
  blocks_.clear();
  block_end_ = name_ = used_ = nullptr;
}

void EntryList::BeginEntry() {
  name_ = used_;
}

void EntryList::Reserve(std::size_t length) {
  if (static_cast<std::size_t>(block_end_ - used_) >= length) return;
  const std::size_t name_length = static_cast<std::size_t>(used_ - name_);
  // A name half the address space long would wrap the doubling below; no such block
  // could be had anyway.
  if (name_length > SIZE_MAX / 2 || length > SIZE_MAX / 2 - name_length) throw std::bad_alloc();
  const std::size_t wanted = name_length + length;
  const std::size_t size = wanted > kBlockSize ? wanted * 2 : kBlockSize;
  std::unique_ptr<char[]> block(
      new char[size]);  // left uninitialised: untouched pages cost nothing
  if (name_length != 0) std::memcpy(block.get(), name_, name_length);
  // A block that held nothing but the name being built is not kept.
  if (!blocks_.empty() && name_ == blocks_.back().get()) blocks_.pop_back();
  name_ = block.get();
  used_ = name_ + name_length;
  block_end_ = name_ + size;
  blocks_.push_back(std::move(block));
}

void EntryList::AppendName(const char* data, std::size_t length) {
  if (length == 0) return;
  Reserve(length);
  std::memcpy(used_, data, length);
  used_ += length;
}

void EntryList::FinishEntry(std::uint32_t offset, std::uint32_t size) {
  // Each name is followed by a 0 byte, as in the archive, so it can be handed out as C text.
  Reserve(1);
  *used_++ = '\0';
  if ((count_ & (kChunk - 1)) == 0) chunks_.emplace_back(new TZRQEntry[kChunk]);
  chunks_.back()[count_ & (kChunk - 1)] =
      TZRQEntry{std::string_view(name_, static_cast<std::size_t>(used_ - name_ - 1)), offset, size};
  ++count_;
  name_ = used_;
}

}  // namespace archive
