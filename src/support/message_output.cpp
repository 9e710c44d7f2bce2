/*
 * Gathers the text of message lines in one static buffer shared by every MessageLine object, and
 * writes it out when the buffer fills, a console line ends or a flush is asked for. The first
 * failure is kept as a pending code, which stops further copying until the line end or a flush
 * clears it.
 */
#include "support/message_output.h"

#include <cstring>

#include "platform/platform.h"
#include "support/in_out_error.h"
#include "support/output_file.h"

namespace support {
namespace {

constexpr std::size_t kBufferSize = 128;

struct Output {
  bool opened = false;
  bool console = false;
  platform::File file;
  platform::Code pending = platform::kSuccess;
  std::size_t used = 0;
  char buffer[kBufferSize];
};

Output output;

void Open() {
  output.opened = true;
  output.file = platform::StandardOutput();
  if (!output.file.IsOpen()) {
    output.pending = kNoStandardOutput;
    return;
  }
  output.console = platform::IsConsole(output.file);
}

platform::Code WriteOut() {
  const std::size_t used = output.used;
  // Emptied before the write, so a block that fails is dropped and not sent again by a later
  // flush.
  output.used = 0;
  if (used == 0 || !output.file.IsOpen()) return platform::kSuccess;
  return WriteAllOrDiskFull(output.file, output.buffer, used);
}

void Append(const char* text, std::size_t length) {
  if (!output.opened) Open();
  while (length != 0 && output.pending == platform::kSuccess) {
    // Room is never 0 here, since a full buffer is written out at once: 300 bytes into an empty
    // buffer go as 128, 128 and 44.
    const std::size_t room = kBufferSize - output.used;
    const std::size_t piece = length < room ? length : room;
    std::memcpy(output.buffer + output.used, text, piece);
    output.used += piece;
    text += piece;
    length -= piece;
    if (output.used == kBufferSize) output.pending = WriteOut();
  }
}

void RaisePending() {
  const platform::Code code = output.pending;
  output.pending = platform::kSuccess;
  Check(code);
}

}  // namespace

MessageLine& MessageLine::Add(std::string_view text) {
  Append(text.data(), text.size());
  return *this;
}

MessageLine& MessageLine::Add(std::uint32_t number) {
  // Ten places hold the largest 32-bit number, 4294967295.
  char digits[10];
  std::size_t start = sizeof digits;
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  Append(digits + start, sizeof digits - start);
  return *this;
}

void MessageLine::End() {
  Append("\r\n", 2);
  if (output.console && output.pending == platform::kSuccess) output.pending = WriteOut();
  RaisePending();
}

void FlushMessages() {
  if (output.pending == platform::kSuccess) output.pending = WriteOut();
  RaisePending();
}

void FlushMessagesQuietly() {
  if (output.pending == platform::kSuccess) WriteOut();
  output.used = 0;
  output.pending = platform::kSuccess;
}

}  // namespace support
