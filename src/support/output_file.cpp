#include "support/output_file.h"

#include "support/in_out_error.h"

namespace support {

platform::Code WriteAll(platform::File file, const void* data, std::size_t length) {
  const char* from = static_cast<const char*>(data);
  while (length != 0) {
    std::size_t done = 0;
    const platform::Code code = platform::Write(file, from, length, done);
    if (code != platform::kSuccess) return code;
    if (done == 0) return kDiskFull;
    from += done;
    length -= done;
  }
  return platform::kSuccess;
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
  platform::File file;
  Check(platform::CreateMember(path, archive, file));
  file_ = file;
}

void OutputFile::Write(const void* data, std::size_t length) {
  Check(WriteAll(file_, data, length));
}

void OutputFile::Close() {
  const platform::File file = file_;
  file_ = platform::File();
  if (standard_output_) return;
  Check(platform::Close(file) == platform::kSuccess ? platform::kSuccess : kCloseRefused);
}

}  // namespace support
