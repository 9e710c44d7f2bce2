#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/folder_handles.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so written only while the signals are blocked: a path, or a name in
// the folder `pending_in`.
char pending[PATH_MAX];
int pending_in = AT_FDCWD;
volatile sig_atomic_t armed = 0;

void RemovePending(int signal_number) {
  if (armed) unlinkat(pending_in, pending, 0);
  // Ends the process as the signal would have.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_handler = RemovePending;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
}

}  // namespace

namespace {

void Arm(int folder, const std::string& name) {
  InstallOnce();
  sigset_t block, before;
  sigemptyset(&block);
  for (const int signal_number : kSignals) sigaddset(&block, signal_number);
  sigprocmask(SIG_BLOCK, &block, &before);
  armed = !name.empty() && name.size() < sizeof pending;
  if (armed) std::memcpy(pending, name.c_str(), name.size() + 1);
  pending_in = folder;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void RemoveOnInterrupt(const std::string& path) {
  Arm(AT_FDCWD, path);
}

void RemoveOnInterrupt(const Folder& folder, const std::string& name) {
  Arm(static_cast<int>(folder.value), name);
}

File StandardInput() {
  File file;
  file.value = STDIN_FILENO;
  return file;
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace platform
