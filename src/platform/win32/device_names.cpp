#include "platform/win32/device_names.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/windows_names.h"

namespace platform {
namespace {

constexpr int kLongestDevice = 7;  // CONOUT$

// `upper` is ASCII; device names are matched without regard to case.
bool SameLetters(std::wstring_view text, const char* upper) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (upper[i] == 0 || c != static_cast<unsigned char>(upper[i])) return false;
  }
  return upper[text.size()] == 0;
}

// `base` is what Windows compares with the device names (see DeviceBase).
bool NamesDevice(std::wstring_view base) {
  for (const char* device : kDeviceNames) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() != 4 ||
      !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT"))) {
    return false;
  }
  const wchar_t digit = base[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
         digit == L'\u00B3';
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
  return length > 0 && NamesDevice(std::wstring_view(wide, static_cast<std::size_t>(length)));
}

}  // namespace

bool MayCreateUnder(std::string_view part) {
  return WindowsTakesPart(part, OpensDevice);
}

namespace win32 {

bool EndsInDevice(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L"\\/:");
  return NamesDevice(
      DeviceBase(std::wstring_view(path).substr(last == std::wstring::npos ? 0 : last + 1)));
}

}  // namespace win32
}  // namespace platform
