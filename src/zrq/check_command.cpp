#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"

namespace zrq {

// Placeholder until the command is built.
int Check(const Args&) {
  Problem("check", "not built yet");
  return kTrouble;
}

}  // namespace zrq
