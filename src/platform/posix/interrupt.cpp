#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/folder_handles.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes: a path, or a name in the folder `in`. Two of them, so that the
// one the handler may read is never written: the other is filled, then `armed` names it,
// with no system call on the way, which a run that writes many small files would feel.
struct Pending {
  char name[PATH_MAX];
  int in = AT_FDCWD;
};
Pending pending[2];
volatile sig_atomic_t armed = -1;  // the one in force, or -1
// Only a program of ours owns its signals; a library leaves its host's alone.
bool guarding = false;

void RemovePending(int signal_number) {
  const int slot = armed;
  if (slot >= 0) unlinkat(pending[slot].in, pending[slot].name, 0);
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

void Arm(int folder, const std::string& name) {
  if (!guarding) return;
  InstallOnce();
  if (name.empty() || name.size() >= sizeof pending[0].name) {
    armed = -1;
    return;
  }
  const int slot = armed == 0 ? 1 : 0;
  std::memcpy(pending[slot].name, name.c_str(), name.size() + 1);
  pending[slot].in = folder;
  // The handler sees the slot whole before it sees it named.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = slot;
}

}  // namespace

void GuardInterrupts() {
  guarding = true;
}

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
