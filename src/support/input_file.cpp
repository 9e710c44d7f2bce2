/*
 * Reads a file or a ByteSource through one buffer, and seeks, skips and copies on the same
 * position. Adopt settles which of the two ReadSome asks, and both Fill and the large reads go
 * through it. Open returns its failure as a code, while reads, seeks and closing throw theirs
 * through Check or CheckClose.
 */
#include "support/input_file.h"

namespace support {

InputFile::~InputFile() {
  if (IsOpen()) platform::Close(file_);
}

platform::Code InputFile::Open(const std::string& path) {
  if (path.size() > platform::kMaxPath) return platform::kPathTooLong;
  platform::File file;
  const platform::Code code = platform::OpenForReading(path, file);
  if (code != platform::kSuccess) return code;
  Adopt(file, false);
  return platform::kSuccess;
}

// The file is taken to stand at its start, as position_ begins at 0. An earlier handle is
// overwritten, not closed, so it must be closed before.
void InputFile::Adopt(platform::File file, bool stream) {
  file_ = file;
  source_ = nullptr;
  stream_ = stream;
  position_ = 0;
  begin_ = end_ = 0;
}

void InputFile::Adopt(ByteSource& source, bool stream) {
  // This call clears source_, so it has to come before source_ is set.
  Adopt(platform::File(), stream);
  source_ = &source;
}

platform::Code InputFile::ReadSome(void* out, std::size_t count, std::size_t& done) {
  return source_ != nullptr ? source_->Read(out, count, done)
                            : platform::Read(file_, out, count, done);
}

// Call it only with an empty buffer: bytes still held would be overwritten, though the system's
// position is already past them.
std::size_t InputFile::Fill() {
  std::size_t done = 0;
  Check(ReadSome(buffer_, sizeof buffer_, done));
  begin_ = 0;
  end_ = done;
  return done;
}

std::size_t InputFile::ReadCounted(void* out, std::size_t count) {
  char* to = static_cast<char*>(out);
  std::size_t total = 0;
  while (total < count) {
    // Buffered bytes come first in the file, so only an empty buffer may be bypassed. With 100
    // bytes held, a read of 20000 takes those and then asks for the other 19900 directly.
    if (Buffered() == 0) {
      if (count - total >= sizeof buffer_) {
        // Large reads bypass the buffer.
        std::size_t done = 0;
        Check(ReadSome(to + total, count - total, done));
        if (done == 0) break;
        total += done;
        position_ += done;
        continue;
      }
      if (Fill() == 0) break;
    }
    const std::size_t piece = Buffered() < count - total ? Buffered() : count - total;
    std::memcpy(to + total, buffer_ + begin_, piece);
    Consume(piece);
    total += piece;
  }
  return total;
}

void InputFile::ReadExactSlow(void* out, std::size_t count) {
  // On a short file, what was left has been copied out and consumed by the time this throws.
  if (ReadCounted(out, count) != count) Check(kReadPastEnd);
}

std::uint64_t InputFile::CopyTo(platform::File to, std::uint64_t count) {
  // The system copies from a position of its own, which a stream has not.
  if (stream_ || source_ != nullptr) return 0;
  // Pieces of 1 GiB at most fit a size_t of 32 bits too.
  constexpr std::uint64_t kPiece = std::uint64_t{1} << 30;
  std::uint64_t total = 0;
  while (total < count) {
    std::size_t done = 0;
    const std::uint64_t piece = count - total < kPiece ? count - total : kPiece;
    const platform::Code code =
        platform::CopyInside(file_, position_, to, static_cast<std::size_t>(piece), done);
    // Nothing copied, by failure or at the end of the file, is no error here: position and buffer
    // still hold, and the caller can read the rest. A failure after some bytes went over is
    // thrown.
    if (done == 0) break;
    // The platform's position is right after the copy now: what is buffered lies behind.
    Check(code);
    begin_ = end_ = 0;
    total += done;
    position_ += done;
  }
  return total;
}

std::optional<std::uint64_t> InputFile::Size() const {
  if (stream_) return std::nullopt;
  if (source_ != nullptr) return source_->Size();
  std::uint64_t size = 0;
  if (platform::Size(file_, size) != platform::kSuccess) return std::nullopt;
  return size;
}

void InputFile::Seek(std::uint64_t offset) {
  // Already there: the buffer still holds what follows.
  if (offset == position_) return;
  if (stream_) return SkipTo(offset);
  Check(source_ != nullptr ? source_->Seek(offset) : platform::Seek(file_, offset));
  position_ = offset;
  begin_ = end_ = 0;
}

void InputFile::SkipTo(std::uint64_t offset) {
  if (offset < position_) Check(kSeekBack);
  while (position_ < offset) {
    // Past the end, as a seek on a file: the next read meets it.
    if (Buffered() == 0 && Fill() == 0) return;
    const std::uint64_t left = offset - position_;
    // The cast loses nothing, as it is reached only when `left` is no more than what is buffered.
    Consume(Buffered() < left ? Buffered() : static_cast<std::size_t>(left));
  }
}

void InputFile::Close() {
  const platform::File file = file_;
  // Cleared before the close is checked: CheckClose may throw, and the destructor would otherwise
  // close the same handle again.
  file_ = platform::File();
  if (source_ != nullptr) {
    source_ = nullptr;
    return;
  }
  CheckClose(platform::Close(file));
}

}  // namespace support
