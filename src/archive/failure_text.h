// The English text of a failure code, as zrq and libzrq tell it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace archive {

// The platform's Windows-style codes and the reader's own (100 a read past the end, 101 a
// short write, 1 a refused close, 105 no standard output); "error N" for any other.
std::string FailureText(platform::Code code);

}  // namespace archive
