#include "archive/member_name.h"

#include "platform/platform.h"

namespace archive {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

// Windows drops trailing dots and spaces, so such a component means "." or "..".
bool OnlyDotsAndSpaces(std::string_view component) {
  return !component.empty() && component != "." &&
         component.find_first_not_of(". ") == std::string_view::npos;
}

// Windows opens these devices in every folder, whatever follows the first dot.
bool IsDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() != 4 ||
      !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT"))) {
    return false;
  }
  // Also the superscript digits one to three of code page 1252.
  const char digit = base[3];
  return (digit >= '1' && digit <= '9') || digit == '\xB9' || digit == '\xB2' || digit == '\xB3';
}

bool Unsafe(std::string_view name, bool windows_names) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  // Windows reads any other colon as a device's end or a file's alternate stream.
  if (windows_names && name.find(':') != std::string_view::npos) return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (component == "..") return true;
    if (windows_names && (OnlyDotsAndSpaces(component) || IsDeviceName(component))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

NameCheck CheckMemberName(std::string_view name, bool windows_names) {
  if (Unsafe(name, windows_names)) return NameCheck::kUnsafe;
  if (name.size() > platform::kMaxPath) return NameCheck::kTooLong;
  return NameCheck::kWritable;
}

}  // namespace archive
