#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/folder_handles.h"
#include "platform/platform.h"
#include "platform/thread_slots.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes for each thread: a path, or a name in the folder `in`. Two of
// them, so that the one the handler may read is never written: the other is filled, then
// `armed` names it, with no system call on the way, which a run that writes many small
// files would feel.
struct Pending {
  char name[PATH_MAX];
  int in;
};
struct Slot {
  Pending pending[2];
  std::atomic<int> armed;  // 1 + the one in force, or 0
};
Slot slots[kThreadSlots];
// Only a program of ours owns its signals; a library leaves its host's alone.
bool guarding = false;

void RemovePending(int signal_number) {
  for (const Slot& slot : slots) {
    const int armed = slot.armed.load(std::memory_order_acquire);
    if (armed != 0) unlinkat(slot.pending[armed - 1].in, slot.pending[armed - 1].name, 0);
  }
  // Ends the process as the signal would have.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action = {};
    action.sa_handler = RemovePending;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
    for (const int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
  });
}

void Arm(int folder, const std::string& name) {
  if (!guarding) return;
  InstallOnce();
  const int own = ThisThreadSlot();
  if (own < 0) return;
  Slot& slot = slots[own];
  if (name.empty() || name.size() >= sizeof slot.pending[0].name) {
    slot.armed.store(0, std::memory_order_release);
    return;
  }
  const int next = slot.armed.load(std::memory_order_relaxed) == 1 ? 1 : 0;
  std::memcpy(slot.pending[next].name, name.c_str(), name.size() + 1);
  slot.pending[next].in = folder;
  // The handler sees the slot whole before it sees it named.
  slot.armed.store(next + 1, std::memory_order_release);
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
