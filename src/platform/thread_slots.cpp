/*
 * Threads claim the first free slot by an atomic exchange and remember it until
 * ThreadSlotGivenBack frees it.
 */
#include "platform/thread_slots.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> taken[kThreadSlots];
thread_local int own = -1;

}  // namespace

int ThisThreadSlot() {
  // With all slots taken, own stays -1 and the next call scans again.
  for (int i = 0; own < 0 && i < kThreadSlots; ++i) {
    if (!taken[i].exchange(true)) own = i;
  }
  return own;
}

ThreadSlotGivenBack::~ThreadSlotGivenBack() {
  if (own < 0) return;
  taken[own].store(false);
  own = -1;
}

}  // namespace platform
