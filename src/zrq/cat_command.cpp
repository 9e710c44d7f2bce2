#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"

namespace zrq {

// Placeholder until the command is built.
int Cat(const Args&) {
  Problem("cat", "not built yet");
  return kTrouble;
}

}  // namespace zrq
