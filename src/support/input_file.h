// A file read as plain bytes: positions, seeks and counts are all in bytes. Reads go
// through a buffer, so that small reads cost no system call each.
//
// The rule the buffer keeps: the system's position in the file is always our position
// plus what is buffered, and the buffer holds the bytes that follow our position. So a
// seek to our own position keeps the buffer, and a copy inside the system, which starts
// at our position, drops the buffer only once it has copied something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "support/in_out_error.h"

namespace support {

// Bytes that come from the program itself rather than from a file of the system, such as
// an archive in memory or one handed over piece by piece by a caller.
class ByteSource {
 public:
  // Up to `count` bytes from the position on; `done` is 0 only at the end.
  virtual platform::Code Read(void* out, std::size_t count, std::size_t& done) = 0;
  // Moves to `offset`; asked only of a source that is no stream.
  virtual platform::Code Seek(std::uint64_t offset) = 0;
  // Its length, where it is known.
  virtual std::optional<std::uint64_t> Size() const = 0;
  virtual ~ByteSource() = default;
};

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens an existing file read-only, denying writers; the platform's code on failure.
  platform::Code Open(const std::string& path);
  // Takes an open file; `stream`: one read once through, where a seek can only go forward.
  void Adopt(platform::File file, bool stream);
  // Reads `source` instead of a file, which must outlive this; closing leaves it be.
  void Adopt(ByteSource& source, bool stream);
  bool IsOpen() const { return file_.IsOpen() || source_ != nullptr; }
  bool IsStream() const { return stream_; }
  platform::File Handle() const { return file_; }

  // Reads up to `count` bytes; fewer only at the end of the file.
  std::size_t ReadCounted(void* out, std::size_t count);
  // Reads exactly `count` bytes, else fails with kReadPastEnd.
  void ReadExact(void* out, std::size_t count) {
    // Most directory reads are small and already buffered.
    if (count <= Buffered()) {
      std::memcpy(out, buffer_ + begin_, count);
      Consume(count);
      return;
    }
    ReadExactSlow(out, count);
  }
  // Reads through the next 0 byte, handing the bytes before it to sink(data, length)
  // in one or more pieces.
  template <class Sink>
  void ReadThroughZero(Sink&& sink);

  // Copies up to `count` bytes from the current position into `to` inside the operating
  // system and returns how many; fewer where it can't, and the rest is then to be read.
  std::uint64_t CopyTo(platform::File to, std::uint64_t count);
  // The file's length; none when the platform can't tell, or for a stream.
  std::optional<std::uint64_t> Size() const;

  // On a stream only forward, by reading past what lies between; backwards is kSeekBack.
  void Seek(std::uint64_t offset);
  std::uint64_t Position() const { return position_; }
  void Close();

 private:
  std::size_t Buffered() const { return end_ - begin_; }
  void Consume(std::size_t count) {
    begin_ += count;
    position_ += count;
  }
  void ReadExactSlow(void* out, std::size_t count);
  void SkipTo(std::uint64_t offset);
  platform::Code ReadSome(void* out, std::size_t count, std::size_t& done);
  // Refills the empty buffer; returns how much it holds now.
  std::size_t Fill();

  platform::File file_;
  ByteSource* source_ = nullptr;
  bool stream_ = false;
  std::uint64_t position_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  char buffer_[16384];
};

template <class Sink>
void InputFile::ReadThroughZero(Sink&& sink) {
  for (;;) {
    if (Buffered() == 0 && Fill() == 0) Check(kReadPastEnd);
    const char* start = buffer_ + begin_;
    const void* zero = std::memchr(start, 0, Buffered());
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - start)
                        : Buffered();
    sink(start, length);
    Consume(zero != nullptr ? length + 1 : length);
    if (zero != nullptr) return;
  }
}

}  // namespace support
