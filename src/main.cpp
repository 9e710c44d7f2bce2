// The process entry, above every layer: the platform's start-up, then the run.
#include "cli/main_routine.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::Start(argc, argv);
  platform::Exit(cli::MainRoutine());
}
