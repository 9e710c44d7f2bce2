// What Windows makes of one part of a path (the text between separators), as plain
// rules that any platform can apply: the Windows build judges its own member names with
// them, and the other builds judge names meant for a Windows elsewhere.
#pragma once

#include <string_view>

namespace platform {

// Whether Windows creates a file under this part as it stands: not when the part holds a
// colon (a device's end or a file's stream), is made of dots and spaces only (they are
// dropped, which leaves "." or ".."), or names a device as `names_device` reads it.
bool WindowsTakesPart(std::string_view part, bool (*names_device)(std::string_view));

// Whether the part may name a device in some ANSI code page: the device names in ASCII,
// and COM or LPT followed by a digit 1 to 9 or by one character outside ASCII, which
// spells a superscript digit in some code page.
bool NamesDeviceInSomeCodePage(std::string_view part);

// The devices that Windows names without a number.
inline constexpr const char* kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

// What Windows compares with the device names: the part before its first dot, less the
// spaces before that dot. Neither byte is ever part of a multi-byte character.
template <class Char>
std::basic_string_view<Char> DeviceBase(std::basic_string_view<Char> part) {
  std::basic_string_view<Char> base = part.substr(0, part.find(Char('.')));
  while (!base.empty() && base.back() == Char(' ')) base.remove_suffix(1);
  return base;
}

}  // namespace platform
