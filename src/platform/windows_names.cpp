/*
 * Judges one part of a path by the naming rules of Windows without calling Windows.
 * WindowsTakesPart leaves the device question to a function its caller passes in;
 * NamesDeviceInSomeCodePage has the signature for that and compares the base that DeviceBase cuts
 * out, folding ASCII letters only.
 */
#include "platform/windows_names.h"

namespace platform {
namespace {

// Windows drops trailing dots and spaces, so such a part means "." or "..".
bool OnlyDotsAndSpaces(std::string_view part) {
  for (const char c : part) {
    if (c != '.' && c != ' ') return false;
  }
  // An empty part and "." itself do not count, while "..", ". " and "..." do.
  return !part.empty() && part != ".";
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only `text` is folded, so `upper` must already be in capitals.
bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool OneCharacterOutsideAscii(std::string_view text) {
  // Four bytes are the longest character of a code page such as UTF-8 or GB18030.
  if (text.empty() || text.size() > 4) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) return false;
  }
  return true;
}

}  // namespace

bool WindowsTakesPart(std::string_view part, bool (*names_device)(std::string_view)) {
  return part.find(':') == std::string_view::npos && !OnlyDotsAndSpaces(part) &&
         !names_device(part);
}

bool NamesDeviceInSomeCodePage(std::string_view part) {
  const std::string_view base = DeviceBase(part);
  // No device's name is longer than CONOUT$.
  if (base.size() > 7) return false;
  for (const char* device : kDeviceNames) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() < 4 ||
      !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT"))) {
    return false;
  }
  const std::string_view rest = base.substr(3);
  // So "com1.txt" names a device, while "COM0" and "COM10" do not.
  return (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') || OneCharacterOutsideAscii(rest);
}

}  // namespace platform
