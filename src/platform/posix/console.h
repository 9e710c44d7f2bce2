#pragma once

namespace platform::posix {

// Fills closed standard descriptors with /dev/null, so that no file opened later takes
// their place and receives messages or reports; a missing standard output is remembered.
void TakeStandardHandles();

}  // namespace platform::posix
