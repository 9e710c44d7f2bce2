// Text in the process's ANSI code page, the one the program's names are in.
#pragma once

#include <windows.h>

#include <string>

namespace ansi {

// `wide` in the ANSI code page; false when the code page cannot spell it.
inline bool FromWide(const std::wstring& wide, std::string& ansi) {
  BOOL lossy = FALSE;
  ansi.assign(4 * wide.size(), '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                          ansi.data(), static_cast<int>(ansi.size()), nullptr, &lossy);
  ansi.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return length > 0 && !lossy;
}

}  // namespace ansi
