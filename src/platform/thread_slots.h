// A small number for each running thread, so that what each must clean up on an interrupt
// can be kept apart without a lock, which a signal handler may not take.
#pragma once

namespace platform {

// The reader and the most workers zrq extract runs, and a few more.
constexpr int kThreadSlots = 72;

// This thread's slot, taken at its first call; -1 when all are taken.
int ThisThreadSlot();

// Held by a thread that ends before the process does: gives its slot back as it ends, for
// the threads of a later run. (A thread-local object's destructor would do the same, but
// does not run safely under every Windows toolchain.)
class ThreadSlotGivenBack {
 public:
  ThreadSlotGivenBack() = default;
  ThreadSlotGivenBack(const ThreadSlotGivenBack&) = delete;
  ThreadSlotGivenBack& operator=(const ThreadSlotGivenBack&) = delete;
  ~ThreadSlotGivenBack();
};

}  // namespace platform
