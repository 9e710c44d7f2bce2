#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so written only while the signals are blocked.
char pending[PATH_MAX];
volatile sig_atomic_t armed = 0;

void RemovePending(int signal_number) {
  if (armed) unlink(pending);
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

void RemoveOnInterrupt(const std::string& path) {
  InstallOnce();
  sigset_t block, before;
  sigemptyset(&block);
  for (const int signal_number : kSignals) sigaddset(&block, signal_number);
  sigprocmask(SIG_BLOCK, &block, &before);
  armed = !path.empty() && path.size() < sizeof pending;
  if (armed) std::memcpy(pending, path.c_str(), path.size() + 1);
  sigprocmask(SIG_SETMASK, &before, nullptr);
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
