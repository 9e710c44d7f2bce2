/*
 * Runs start-up before MainRoutine, whose result becomes the exit status.
 */
#include "cli/main_routine.h"
#include "platform/posix/process.h"

int main(int argc, char** argv) {
  platform::posix::Start(argc, argv);
  return cli::MainRoutine();
}
