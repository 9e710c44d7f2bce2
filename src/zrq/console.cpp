#include "zrq/console.h"

#include <string>

#include "platform/platform.h"
#include "support/output_file.h"

namespace zrq {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string& Buffer() {
  static std::string buffer;
  return buffer;
}

bool failed = false;

}  // namespace

void Out(std::string_view text) {
  std::string& buffer = Buffer();
  buffer.append(text);
  if (buffer.size() >= kBufferSize) Flush();
}

bool Flush() {
  std::string& buffer = Buffer();
  if (!failed && !buffer.empty()) {
    const platform::File out = platform::StandardOutput();
    failed = !out.IsOpen() ||
             support::WriteAllOrDiskFull(out, buffer.data(), buffer.size()) != platform::kSuccess;
  }
  buffer.clear();
  return !failed;
}

void Problem(std::string_view name, std::string_view problem) {
  Flush();
  std::string line = "zrq: ";
  line.append(name).append(": ").append(problem).append("\n");
  platform::WriteStandardError(line.data(), line.size());
}

}  // namespace zrq
