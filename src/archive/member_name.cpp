#include "archive/member_name.h"

#include "platform/platform.h"

namespace archive {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Windows drops trailing dots and spaces, so such a component means "." or "..".
bool OnlyDotsAndSpaces(std::string_view component) {
  return !component.empty() && component != "." &&
         component.find_first_not_of(". ") == std::string_view::npos;
}

bool Unsafe(std::string_view name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  if (platform::kWindowsNames && name.find(':') != std::string_view::npos) return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (component == "..") return true;
    if (platform::kWindowsNames && OnlyDotsAndSpaces(component)) return true;
    if (platform::OpensDevice(component)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

NameCheck CheckMemberName(std::string_view name) {
  if (Unsafe(name)) return NameCheck::kUnsafe;
  if (name.size() > platform::kMaxPath) return NameCheck::kTooLong;
  return NameCheck::kWritable;
}

}  // namespace archive
