// Paths as the layers above hold them: bytes in the ANSI code page. A name that Windows
// hands up and that the code page spells exactly is just those bytes. One it cannot spell
// is held with '?' for each character it cannot, which no file name holds, and is
// remembered, so that the same spelling leads back to the name Windows gave: the
// parameter, and a match of a search joined to the folder part of its pattern. A newer
// name with the same spelling takes the place of an older one.
#pragma once

#include <string>

namespace platform::win32 {

// The one way from a path as the layers above hold it to the wide path that every wide
// call of Windows takes: the name remembered under this spelling, or else the bytes as
// the ANSI code page reads them.
std::wstring WidePath(const std::string& path);

// A name that Windows handed up, as the layers above will hold it.
std::string AnsiName(const std::wstring& name);

}  // namespace platform::win32
