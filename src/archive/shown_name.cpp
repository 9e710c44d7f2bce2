#include "archive/shown_name.h"

#include <cstdint>

#include "archive/utf8.h"

namespace archive {
namespace {

// Characters beyond ASCII that terminals act on or that reorder or hide what follows: the
// C1 controls, the marks and embeddings of bidirectional text, the line and paragraph
// separators, and the invisible ones of zero width.
bool Acts(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

void AppendEscaped(std::string& to, unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  to.append("\\x");
  to.push_back(kDigits[byte >> 4]);
  to.push_back(kDigits[byte & 15]);
}

}  // namespace

namespace {

void Append(std::string& shown, std::string_view name, bool utf8) {
  // Most names are shown as they stand. Without a branch for each byte, the compiler looks
  // at many at once.
  unsigned char odd = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    odd |= static_cast<unsigned char>(byte < 0x20 || byte >= 0x7F || byte == '\\');
  }
  if (odd == 0) {
    shown.append(name);
    return;
  }
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\') shown.push_back('\\');
      shown.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    std::uint32_t c = 0;
    const std::size_t length = utf8 && byte >= 0x80 ? Utf8Character(name.substr(i), c) : 0;
    if (length == 0 || Acts(c)) {
      // One byte at a time: the rest may start a character that is fine.
      AppendEscaped(shown, byte);
      ++i;
      continue;
    }
    shown.append(name.substr(i, length));
    i += length;
  }
}

}  // namespace

std::string Shown(std::string_view name, bool utf8) {
  std::string shown;
  shown.reserve(name.size());
  Append(shown, name, utf8);
  return shown;
}

void AppendShown(std::string& to, std::string_view name, bool utf8) {
  Append(to, name, utf8);
}

std::string MemberCalled(const EntryList& entries, bool utf8, std::size_t index) {
  std::string called = "member " + std::to_string(index + 1) + " (";
  AppendShown(called, entries[index].Name, utf8);
  called.push_back(')');
  return called;
}

}  // namespace archive
