// Runs the whole extraction on one archive made from the input, in a fresh scratch folder,
// through the real file layer, and checks what must hold for every archive, however hostile:
// nothing is created outside the scratch folder, the archive keeps its bytes, the run ends in
// success or in a well-formed report, and no more than one archive and one member file are
// open at any time.
//
// Every open() of the program goes through __wrap_open (linked with --wrap=open), which
// checks where a created file lies and how many descriptors are open at that moment.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "cli/extract_matching.h"
#include "support/failure_report.h"
#include "support/in_out_error.h"
#include "support/message_output.h"

extern "C" int __real_open(const char* path, int flags, ...);

namespace {

const char kArchiveName[] = "a.zrq";

std::string scratch_root;  // made once per process
std::string work;          // the folder a run works in, made afresh per input
int home = -1;             // the folder the fuzzer was started in
std::set<int> baseline;    // descriptors open before the run
ino_t archive_inode = 0;
bool watching = false;
int opens_seen = 0;

[[noreturn]] void Broken(const char* what, const std::string& detail = std::string()) {
  std::fprintf(stderr, "\n*** invariant broken: %s %s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::set<int> OpenDescriptors() {
  std::set<int> open;
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) Broken("cannot list /proc/self/fd");
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    const int descriptor = std::atoi(entry->d_name);
    if (descriptor != dirfd(listing)) open.insert(descriptor);
  }
  closedir(listing);
  return open;
}

std::size_t OpenedByTheRun() {
  std::size_t count = 0;
  for (int descriptor : OpenDescriptors()) count += baseline.count(descriptor) == 0;
  return count;
}

std::string Target(int descriptor) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) Broken("cannot read", link);
  return std::string(target, static_cast<std::size_t>(length));
}

void Watch(int descriptor, const char* path, int flags) {
  ++opens_seen;
  if (descriptor < 0) return;
  if (OpenedByTheRun() > 2) Broken("more than an archive and a member open at", path);
  if ((flags & O_CREAT) != 0 && Target(descriptor).rfind(work + '/', 0) != 0) {
    Broken("file created outside the scratch folder:", Target(descriptor));
  }
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

void RemoveTree(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return;
  if (nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS) != 0) Broken("cannot clear", path);
}

void WriteArchive(const std::uint8_t* data, std::size_t size) {
  const int descriptor = __real_open(kArchiveName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0 || write(descriptor, data, size) != static_cast<ssize_t>(size) ||
      close(descriptor) != 0) {
    Broken("cannot write the archive");
  }
  struct stat status;
  if (stat(kArchiveName, &status) != 0) Broken("cannot stat the archive");
  archive_inode = status.st_ino;
}

void CheckArchiveUnchanged(const std::uint8_t* data, std::size_t size) {
  std::string bytes(size + 1, '\0');
  const int descriptor = __real_open((work + '/' + kArchiveName).c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) Broken("archive gone");
  const ssize_t got = read(descriptor, &bytes[0], bytes.size());
  struct stat status;
  const bool same = fstat(descriptor, &status) == 0 && status.st_ino == archive_inode;
  close(descriptor);
  if (!same || got != static_cast<ssize_t>(size) || std::memcmp(bytes.data(), data, size) != 0) {
    Broken("archive changed");
  }
}

// Only the work folder may be left in the scratch root.
void CheckNothingBesideWork() {
  DIR* listing = opendir(scratch_root.c_str());
  if (listing == nullptr) Broken("scratch root gone");
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != "work") Broken("stray file beside work:", name);
  }
  closedir(listing);
}

// The report the run would have written, checked field by field.
void CheckReport(const char* class_name, const char* text) {
  char report[support::kReportCapacity];
  const std::size_t length = support::FormatReport(report, class_name, "unzrq", 0x1234ABCDu, text);
  const std::string got(report, length);
  const std::string head = std::string("Exception ") + class_name + " in Modul unzrq bei ";
  std::string body = text;
  if (!body.empty() && body.back() != '.') body += '.';
  if (got != head + "1234ABCD.\r\n" + body + "\r\n") {
    Broken("malformed report:", got);
  }
}

// The codes this setting can meet: a short archive, a missing or wrong folder on a member's
// path, a folder or the archive itself named as a member, an over-long name part.
bool Expected(platform::Code code) {
  return code == 100 || code == 3 || code == 5 || code == 32 || code == 206;
}

}  // namespace

extern "C" int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  const int descriptor = __real_open(path, flags, mode);
  if (watching) Watch(descriptor, path, flags);
  return descriptor;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Message lines and members with an empty name go to standard output.
  const int null = __real_open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0) Broken("cannot silence standard output");
  close(null);
  char root[] = "/tmp/unzrq-fuzz-XXXXXX";
  if (mkdtemp(root) == nullptr) Broken("cannot make a scratch folder");
  scratch_root = root;
  work = scratch_root + "/work";
  home = __real_open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0) Broken("cannot keep the start folder");
  std::atexit([] { RemoveTree(scratch_root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoveTree(work);
  // A folder of its own inside, so that names with folder parts have somewhere to go.
  if (mkdir(work.c_str(), 0755) != 0 || mkdir((work + "/sub").c_str(), 0755) != 0 ||
      chdir(work.c_str()) != 0) {
    Broken("cannot prepare", work);
  }
  WriteArchive(data, size);

  baseline = OpenDescriptors();
  opens_seen = 0;
  watching = true;
  try {
    cli::ExtractMatching(kArchiveName);
    support::FlushMessages();
  } catch (const support::EInOutError& error) {
    char scratch[32];
    if (!Expected(error.Code())) Broken("unexpected failure code", std::to_string(error.Code()));
    CheckReport("EInOutError", support::ErrorText(error.Code(), scratch));
  } catch (const std::bad_alloc&) {
    CheckReport("EOutOfMemory", "Zu wenig Arbeitsspeicher");
  }
  watching = false;
  if (opens_seen == 0) Broken("open() is not wrapped");

  // The archive and the member file belong to the run, and are closed as a failure leaves it.
  if (OpenedByTheRun() != 0) Broken("descriptors left open after the run");
  support::FlushMessagesQuietly();

  if (fchdir(home) != 0) Broken("cannot return to the start folder");
  CheckArchiveUnchanged(data, size);
  CheckNothingBesideWork();
  return 0;
}
