#pragma once

namespace cli {

// The whole run; returns the process's exit status.
int MainRoutine();

}  // namespace cli
