#include "platform/posix/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"

namespace platform {
namespace {

bool standard_output_missing = false;

}  // namespace

namespace posix {

void TakeStandardHandles() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) continue;
    if (descriptor == STDOUT_FILENO) standard_output_missing = true;
    const int placeholder = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (placeholder >= 0 && placeholder != descriptor) {
      dup2(placeholder, descriptor);
      close(placeholder);
    }
  }
}

}  // namespace posix

File StandardOutput() {
  File file;
  if (!standard_output_missing) file.value = STDOUT_FILENO;
  return file;
}

bool IsConsole(File file) {
  return isatty(static_cast<int>(file.value)) == 1;
}

bool TextIsUtf8() {
  // The locale's character set as the C library would choose it, read from its name, so
  // that no locale need be installed: "en_US.UTF-8", "C.utf8".
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == 0) continue;
    std::string_view name = value;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string set;
    for (const char c : name.substr(dot + 1, name.find('@') - dot - 1)) {
      if (c != '-') set.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return set == "utf8";
  }
  return false;
}

void WriteStandardError(const char* text, std::size_t length) {
  File file;
  file.value = STDERR_FILENO;
  std::size_t done = 0;
  WriteAll(file, text, length, done);
}

}  // namespace platform
