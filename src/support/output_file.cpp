/*
 * Writes plain bytes to a created file or to standard output, and turns failed or short writes
 * into raised codes. Standard output is borrowed: neither Close nor the destructor closes it.
 */
#include "support/output_file.h"

#include "support/in_out_error.h"

namespace support {

platform::Code WriteAllOrDiskFull(platform::File file, const void* data, std::size_t length) {
  std::size_t done = 0;
  const platform::Code code = platform::WriteAll(file, data, length, done);
  return code == platform::kSuccess && done != length ? kDiskFull : code;
}

OutputFile::~OutputFile() {
  if (file_.IsOpen() && !standard_output_) platform::Close(file_);
}

void OutputFile::Create(const std::string& path, platform::File archive) {
  standard_output_ = path.empty();
  if (standard_output_) {
    file_ = platform::StandardOutput();
    if (!file_.IsOpen()) Check(kNoStandardOutput);
    return;
  }
  // Filled aside, so file_ is set only once Check has passed.
  platform::File file;
  Check(platform::CreateMember(path, archive, file));
  file_ = file;
}

void OutputFile::Write(const void* data, std::size_t length) {
  Check(WriteAllOrDiskFull(file_, data, length));
}

void OutputFile::Close() {
  const platform::File file = file_;
  // Cleared before closing, so the destructor does not close the same handle again if CheckClose
  // raises.
  file_ = platform::File();
  if (!standard_output_) CheckClose(platform::Close(file));
}

}  // namespace support
