/*
 * Runs the program on exactly one parameter and turns the failures it catches into a report and
 * exit status 1. A wrong number of parameters is only told: the status is still 0.
 */
#include "cli/main_routine.h"

#include <new>

#include "cli/extract_matching.h"
#include "platform/platform.h"
#include "support/failure_report.h"
#include "support/in_out_error.h"
#include "support/message_output.h"

namespace cli {
namespace {

// Kept out of line so that the return address lies in MainRoutine, the code that caught the
// failure.
__attribute__((noinline)) void ReportOutOfMemory() {
  support::ReportOutOfMemory(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

}  // namespace

int MainRoutine() {
  try {
    const std::vector<std::string> parameters = platform::Parameters();
    if (parameters.size() != 1) {
      support::MessageLine().Add("Incorrect number of parameters.").End();
    } else {
      ExtractMatching(parameters[0]);
    }
    support::FlushMessages();
    return 0;
  } catch (const support::EInOutError& error) {
    support::ReportInOutError(error.Code(), error.Where());
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  }
  return 1;
}

}  // namespace cli
