#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/console.h"

// Set by the linker at the first byte of the executable's image.
extern "C" char __executable_start;

namespace platform {
namespace {

int argument_count = 0;
char** arguments = nullptr;
char executable_name[256] = "unzrq";

void TakeExecutableName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return;
  path[length] = 0;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const std::size_t length_kept = std::min(std::strlen(name), sizeof executable_name - 1);
  std::memcpy(executable_name, name, length_kept);
  executable_name[length_kept] = 0;
}

}  // namespace

std::vector<std::string> Parameters() {
  std::vector<std::string> parameters;
  for (int i = 1; i < argument_count; ++i) {
    if (arguments[i][0] != 0) parameters.emplace_back(arguments[i]);
  }
  return parameters;
}

std::vector<std::string> Arguments() {
  std::vector<std::string> given;
  for (int i = 1; i < argument_count; ++i) given.emplace_back(arguments[i]);
  return given;
}

const char* ExecutableName() {
  return executable_name;
}

std::uintptr_t LoadAddress() {
  return reinterpret_cast<std::uintptr_t>(&__executable_start);
}

void Start(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
  TakeExecutableName();
  GuardInterrupts();
  posix::TakeStandardHandles();
  // A reader that goes away, or a file size limit, makes a failed write, reported like
  // any other.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void Exit(int status) {
  std::exit(status);
}

}  // namespace platform
