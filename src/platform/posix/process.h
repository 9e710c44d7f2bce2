#pragma once

namespace platform::posix {

// Takes what the process was started with; called once, before anything else.
void Start(int argc, char** argv);

}  // namespace platform::posix
