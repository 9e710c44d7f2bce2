// Message lines on standard output: written in pieces, ended by CR LF and tested once at
// the line end. A console gets each line as soon as it is complete; a file or pipe gets
// the text in 128-byte blocks.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

class MessageLine {
 public:
  MessageLine& Add(std::string_view text);
  MessageLine& Add(std::uint32_t number);
  // Ends the line and raises the first failure met while writing it.
  void End();
};

// Writes out what is still buffered; a failure is raised like any other.
void FlushMessages();
// The same, ignoring failures: for the moment before a failure report.
void FlushMessagesQuietly();

}  // namespace support
