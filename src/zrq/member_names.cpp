#include "zrq/member_names.h"

#include "archive/member_name.h"
#include "platform/windows_names.h"

namespace zrq {
namespace {

bool PosixTakesPart(std::string_view) {
  return true;
}

// A Windows elsewhere, whatever its ANSI code page.
bool WindowsTakesPart(std::string_view part) {
  return platform::WindowsTakesPart(part, platform::NamesDeviceInSomeCodePage);
}

}  // namespace

std::string NameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string_view::npos) return "the name holds a 0 byte";
  for (const auto takes_part : {PosixTakesPart, WindowsTakesPart}) {
    switch (archive::CheckMemberName(name, takes_part)) {
      case archive::NameCheck::kWritable:
        break;
      case archive::NameCheck::kUnsafe:
        return "a name unzrq would not write (absolute, a drive, a '..' part, a device, a colon, "
               "or a part of only dots and spaces)";
      case archive::NameCheck::kTooLong:
        return "the name is longer than 259 characters";
    }
  }
  return std::string();
}

}  // namespace zrq
