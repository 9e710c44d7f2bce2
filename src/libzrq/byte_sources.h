// The archives a caller hands over: bytes in memory, or a stream given piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/input_file.h"
#include "zrq.h"

namespace libzrq {

// Holds only a pointer to the caller's bytes, which must outlive it. at_ never passes size_, so
// the subtraction in Read cannot wrap: with 10 bytes and at_ at 8, a read of 5 gives 2.
class MemorySource final : public support::ByteSource {
 public:
  MemorySource(const void* data, std::size_t size)
      : data_(static_cast<const char*>(data)), size_(size) {}
  platform::Code Read(void* out, std::size_t count, std::size_t& done) override;
  platform::Code Seek(std::uint64_t offset) override;
  std::optional<std::uint64_t> Size() const override { return size_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Goes forward only: seeking is refused and the size is unknown. ctx_ is handed to read_ as it
// came.
class CallbackSource final : public support::ByteSource {
 public:
  CallbackSource(zrq_read_fn read, void* ctx) : read_(read), ctx_(ctx) {}
  platform::Code Read(void* out, std::size_t count, std::size_t& done) override;
  platform::Code Seek(std::uint64_t) override { return platform::kNotSupported; }
  std::optional<std::uint64_t> Size() const override { return std::nullopt; }

 private:
  zrq_read_fn read_;
  void* ctx_;
};

}  // namespace libzrq
