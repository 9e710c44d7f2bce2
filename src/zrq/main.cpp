// The process entry of zrq, above every layer: the platform's start-up, then the command.
#include "platform/platform.h"
#include "zrq/driver.h"

int main(int argc, char** argv) {
  platform::Start(argc, argv);
  platform::Exit(zrq::Run(platform::Arguments()));
}
