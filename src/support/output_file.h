// A file written as plain bytes: a member file, or standard output for the empty name.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace support {

// Writes all bytes; kDiskFull when a write makes no progress.
platform::Code WriteAllOrDiskFull(platform::File file, const void* data, std::size_t length);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or replaces `path`; the empty path is standard output. Refuses the file
  // that `archive` has open.
  void Create(const std::string& path, platform::File archive);
  void Write(const void* data, std::size_t length);
  platform::File Handle() const { return file_; }
  bool IsStandardOutput() const { return standard_output_; }
  // Closes the file; standard output stays open.
  void Close();

 private:
  platform::File file_;
  bool standard_output_ = false;
};

}  // namespace support
