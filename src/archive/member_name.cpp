#include "archive/member_name.h"

#include "platform/platform.h"

namespace archive {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool Unsafe(std::string_view name, bool (*takes_part)(std::string_view)) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == ".." || !takes_part(part)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

NameCheck CheckMemberName(std::string_view name, bool (*takes_part)(std::string_view)) {
  if (Unsafe(name, takes_part)) return NameCheck::kUnsafe;
  if (name.size() > platform::kMaxPath) return NameCheck::kTooLong;
  return NameCheck::kWritable;
}

NameCheck CheckMemberName(std::string_view name) {
  return CheckMemberName(name, platform::MayCreateUnder);
}

}  // namespace archive
