#pragma once

#include <algorithm>
#include <string_view>

namespace archive {

enum class NameCheck { kWritable, kUnsafe, kTooLong };

// Both '\' and '/' end a part of a member's name, on every system.
inline bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Hands each part of the name between separators, empty ones too, to `part` in order,
// until it returns false; false then.
template <class Part>
bool EachPart(std::string_view name, Part part) {
  // A search for each separator (memchr) is quicker than a look at each byte; each is
  // searched for again only once the one found is passed.
  std::size_t slash = name.find('/');
  std::size_t backslash = name.find('\\');
  std::size_t start = 0;
  for (;;) {
    if (slash < start) slash = name.find('/', start);
    if (backslash < start) backslash = name.find('\\', start);
    const std::size_t end = std::min({slash, backslash, name.size()});
    if (!part(name.substr(start, end - start))) return false;
    if (end == name.size()) return true;
    start = end + 1;
  }
}

// The rule unzrq judges a name by: its start (a separator, or a drive's colon), and each
// part (".." or one that `takes_part`, the system's rule, refuses).
inline bool UnsafeStart(std::string_view name) {
  return (!name.empty() && IsSeparator(name[0])) || (name.size() >= 2 && name[1] == ':');
}
inline bool UnsafePart(std::string_view part, bool (*takes_part)(std::string_view)) {
  return part == ".." || !takes_part(part);
}

// Whether a member may be written under its name here: only inside the current folder,
// and never through a name part that the platform would read as a device, a file's
// stream, "." or "..".
NameCheck CheckMemberName(std::string_view name);

// The same judged for another system, whose own rule for a name part is `takes_part`.
NameCheck CheckMemberName(std::string_view name, bool (*takes_part)(std::string_view));

}  // namespace archive
