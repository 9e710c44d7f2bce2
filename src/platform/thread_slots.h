// A small number for each running thread, so that what each must clean up on an interrupt
// can be kept apart without a lock, which a signal handler may not take.
#pragma once

namespace platform {

// The reader and the most workers zrq extract runs, and a few more.
constexpr int kThreadSlots = 72;

// This thread's slot, held until it ends; -1 when all are held.
int ThisThreadSlot();

}  // namespace platform
