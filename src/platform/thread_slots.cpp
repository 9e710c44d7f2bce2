#include "platform/thread_slots.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> held[kThreadSlots];

// Given back as its thread ends, for the threads of a later run.
struct Claim {
  int slot = -1;
  ~Claim() {
    if (slot >= 0) held[slot].store(false);
  }
};

}  // namespace

int ThisThreadSlot() {
  thread_local Claim claim;
  for (int i = 0; claim.slot < 0 && i < kThreadSlots; ++i) {
    if (!held[i].exchange(true)) claim.slot = i;
  }
  return claim.slot;
}

}  // namespace platform
