#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/platform.h"
#include "platform/posix/error_codes.h"
#include "platform/posix/member_paths.h"

namespace platform {
namespace {

using posix::LastError;

int Descriptor(File file) {
  return static_cast<int>(file.value);
}

Code Fail(int descriptor, Code code) {
  close(descriptor);
  return code;
}

// A shared lock over the whole file, owned by this open file description: it keeps
// writers that honour locks away, and fails while one of them holds the file. Where the
// file system cannot lock (NFS without a lock service, or no support at all), the file is
// read without it.
bool HeldByAWriter(int descriptor) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(descriptor, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES);
}

// A parent may hand over standard output or error as a non-blocking pipe: a full one is
// waited for. Member files are plain files, which never return EAGAIN.
bool WaitForRoom(int descriptor, int error) {
  if (descriptor > STDERR_FILENO || (error != EAGAIN && error != EWOULDBLOCK)) return false;
  struct pollfd target = {descriptor, POLLOUT, 0};
  while (poll(&target, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

Code OpenForReading(const std::string& path, File& file) {
  // Only a plain file is an archive. Judged before the open, since opening a FIFO or a
  // device already does something (a writer waiting at a FIFO goes on), and again after
  // it, for a file that changed in between.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return LastError();
  if (!S_ISREG(status.st_mode)) return kAccessDenied;
  // Non-blocking, so that what took the plain file's place cannot stall the open.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  if (fstat(descriptor, &status) != 0) return Fail(descriptor, LastError());
  if (!S_ISREG(status.st_mode)) return Fail(descriptor, kAccessDenied);
  if (HeldByAWriter(descriptor)) return Fail(descriptor, kSharingViolation);
  file.value = descriptor;
  return kSuccess;
}

Code CreateMember(const std::string& path, File archive, File& file) {
  char native[PATH_MAX];
  if (!posix::NativeMemberPath(path, native)) return posix::FromErrno(ENAMETOOLONG, true);
  constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // A file made just now is neither the open archive nor in need of truncating.
  int descriptor = open(native, kFlags | O_EXCL, 0666);
  if (descriptor >= 0) {
    file.value = descriptor;
    return kSuccess;
  }
  // Only a plain file takes a member: bytes sent into a FIFO or a device would be lost.
  // Looked at before the open, since opening some devices already does something.
  struct stat status;
  if (stat(native, &status) == 0 && !S_ISREG(status.st_mode)) return kAccessDenied;
  // Not truncated yet: the name may turn out to be the open archive.
  descriptor = open(native, kFlags, 0666);
  if (descriptor < 0) return LastError(true);
  if (fstat(descriptor, &status) != 0) return Fail(descriptor, LastError());
  if (!S_ISREG(status.st_mode)) return Fail(descriptor, kAccessDenied);
  if (posix::SameFile(status, archive)) return Fail(descriptor, kSharingViolation);
  if (ftruncate(descriptor, 0) != 0) return Fail(descriptor, LastError());
  file.value = descriptor;
  return kSuccess;
}

Code Read(File file, void* buffer, std::size_t count, std::size_t& done) {
  if (count > SSIZE_MAX) count = SSIZE_MAX;
  for (;;) {
    const ssize_t got = read(Descriptor(file), buffer, count);
    if (got >= 0) {
      done = static_cast<std::size_t>(got);
      return kSuccess;
    }
    if (errno != EINTR) return LastError();
  }
}

Code Write(File file, const void* buffer, std::size_t count, std::size_t& done) {
  if (count > SSIZE_MAX) count = SSIZE_MAX;
  for (;;) {
    const ssize_t put = write(Descriptor(file), buffer, count);
    if (put >= 0) {
      done = static_cast<std::size_t>(put);
      return kSuccess;
    }
    const int error = errno;
    if (error != EINTR && !WaitForRoom(Descriptor(file), error)) {
      return posix::FromErrno(error, false);
    }
  }
}

Code Seek(File file, std::uint64_t offset) {
  return lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0 ? LastError() : kSuccess;
}

Code Close(File file) {
  return close(Descriptor(file)) == 0 ? kSuccess : LastError();
}

Code Size(File file, std::uint64_t& size) {
  struct stat status;
  if (fstat(Descriptor(file), &status) != 0) return LastError();
  size = static_cast<std::uint64_t>(status.st_size);
  return kSuccess;
}

Code Truncate(File file, std::uint64_t size) {
  return ftruncate(Descriptor(file), static_cast<off_t>(size)) == 0 ? kSuccess : LastError();
}

Code CopyInside(File from, std::uint64_t offset, File to, std::size_t count, std::size_t& done) {
  if (count > SSIZE_MAX) count = SSIZE_MAX;
  off_t position = static_cast<off_t>(offset);
  for (;;) {
    // From a position of its own, which leaves the file's position alone.
    const ssize_t copied =
        copy_file_range(Descriptor(from), &position, Descriptor(to), nullptr, count, 0);
    if (copied > 0) {
      done = static_cast<std::size_t>(copied);
      return lseek(Descriptor(from), position, SEEK_SET) < 0 ? LastError() : kSuccess;
    }
    done = 0;
    if (copied == 0) return kSuccess;
    if (errno != EINTR) return kNotSupported;
  }
}

}  // namespace platform

namespace platform {

void WidenPipe(File file, std::size_t bytes) {
  struct stat status;
  if (fstat(Descriptor(file), &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  // Refused beyond the system's limit for unprivileged pipes: the pipe stays as it was.
  fcntl(Descriptor(file), F_SETPIPE_SZ, static_cast<int>(bytes));
}

bool IsSeekable(File file) {
  struct stat status;
  return fstat(Descriptor(file), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace platform
