#include "archive/member_name.h"

#include "support/input_file.h"

namespace archive {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool LeavesFolder(std::string_view name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

NameCheck CheckMemberName(std::string_view name) {
  if (LeavesFolder(name)) return NameCheck::kUnsafe;
  if (name.size() > support::kMaxPath) return NameCheck::kTooLong;
  return NameCheck::kWritable;
}

}  // namespace archive
