// Preloaded into the program, this stands for a file system that cannot lock, as NFS
// without a lock service: every open-file-description lock fails with ENOLCK, and every
// other fcntl request goes through.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Fcntl = int (*)(int, int, ...);

int Call(const char* name, int descriptor, int command, va_list arguments) {
  // Every request takes at most one argument, an int or a pointer, passed alike.
  void* argument = va_arg(arguments, void*);
  if (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK ||
      command == F_SETLKW) {
    errno = ENOLCK;
    return -1;
  }
  const auto next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
  return next(descriptor, command, argument);
}

}  // namespace

extern "C" int fcntl(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  const int result = Call("fcntl", descriptor, command, arguments);
  va_end(arguments);
  return result;
}

extern "C" int fcntl64(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  const int result = Call("fcntl64", descriptor, command, arguments);
  va_end(arguments);
  return result;
}
