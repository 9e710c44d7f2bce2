/*
 * Casts between File's integer value and a HANDLE; neither direction duplicates or closes the
 * handle.
 */
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace platform::win32 {

inline HANDLE Handle(File file) {
  return reinterpret_cast<HANDLE>(file.value);
}

inline File FromHandle(HANDLE handle) {
  File file;
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return file;
}

}  // namespace platform::win32
