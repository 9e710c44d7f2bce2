#pragma once

#include <string>

namespace platform::win32 {

// Whether Windows reads the last part of this path as a device, as the wide functions
// see it.
bool EndsInDevice(const std::wstring& path);

}  // namespace platform::win32
