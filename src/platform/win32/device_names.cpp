#include <windows.h>

#include "platform/platform.h"
#include "platform/windows_names.h"

namespace platform {
namespace {

constexpr int kLongestDevice = 7;  // CONOUT$

// `upper` is ASCII; device names are matched without regard to case.
bool SameLetters(const wchar_t* text, int length, const char* upper) {
  for (int i = 0; i < length; ++i) {
    wchar_t c = text[i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (upper[i] == 0 || c != static_cast<unsigned char>(upper[i])) return false;
  }
  return upper[length] == 0;
}

// CreateFileA converts the name with the process's ANSI code page before it looks for a
// device, so the superscript digits are judged as the characters they are there.
bool OpensDevice(std::string_view part) {
  const std::string_view base = DeviceBase(part);
  // No character takes more than four bytes in any code page.
  if (base.empty() || base.size() > 4 * kLongestDevice) return false;
  wchar_t wide[kLongestDevice];
  // Fails, as no device, when the part is longer than every device name.
  const int length = MultiByteToWideChar(CP_ACP, 0, base.data(), static_cast<int>(base.size()),
                                         wide, kLongestDevice);
  if (length <= 0) return false;
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLetters(wide, length, device)) return true;
  }
  if (length != 4 || !(SameLetters(wide, 3, "COM") || SameLetters(wide, 3, "LPT"))) {
    return false;
  }
  const wchar_t digit = wide[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
         digit == L'\u00B3';
}

}  // namespace

bool MayCreateUnder(std::string_view part) {
  return WindowsTakesPart(part, OpensDevice);
}

}  // namespace platform
