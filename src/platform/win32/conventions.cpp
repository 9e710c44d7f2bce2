// What this system's users and files expect: line ends, text encoding, names.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

const char* const kLineEnd = "\r\n";
const char* const kSystemName = "Windows";

bool TextIsUtf8() {
  const File out = StandardOutput();
  if (out.IsOpen() && IsConsole(out)) return GetConsoleOutputCP() == CP_UTF8;
  return GetACP() == CP_UTF8;
}

}  // namespace platform
