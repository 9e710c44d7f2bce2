/*
 * Runs platform start-up first, then exits with the main routine's result.
 */
#include <windows.h>

#include "cli/main_routine.h"
#include "platform/win32/process.h"

int main() {
  platform::win32::Start();
  ExitProcess(static_cast<UINT>(cli::MainRoutine()));
}
