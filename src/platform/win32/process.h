#pragma once

namespace platform::win32 {

// Takes what the process needs later, when memory may be short; called once, first.
void Start();

}  // namespace platform::win32
