#pragma once

#include <string>

namespace platform::win32 {

// The one way from a path as the layers above hold it (bytes in the ANSI code page) to
// the wide path that every wide call of Windows takes.
std::wstring WidePath(const std::string& path);

}  // namespace platform::win32
