// zrq tells failures in the core's words.
#pragma once

#include "archive/failure_text.h"

namespace zrq {

using archive::FailureText;

}  // namespace zrq
