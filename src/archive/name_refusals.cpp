#include "archive/name_refusals.h"

#include <cstring>
#include <iterator>

#include "archive/last_by_key.h"
#include "platform/platform.h"

namespace archive {
std::string NameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string_view::npos) return "the name holds a 0 byte";
  // unzrq reads '\' as a folder separator on every system.
  if (std::strchr(platform::kPathSeparators, '\\') == nullptr &&
      name.find('\\') != std::string_view::npos) {
    return std::string("a '\\' in a ") + ThisSystem().name +
           " file name, which unzrq reads as a folder separator";
  }
  MemberPath path;
  for (const System& system : kSystems) {
    Describe(name, system, path);
    const std::string reason = SkipReason(name, path.check, system);
    if (!reason.empty())
      return std::string("unzrq on ") + system.name + " would skip it: " + reason;
    const std::string unnameable = UnnameableReason(name, system);
    if (!unnameable.empty()) return "unzrq could not write it: " + unnameable;
    if (path.renamed) {
      return std::string("unzrq on ") + system.name +
             " would write it under another name, without the dots and spaces that end a part";
    }
  }
  return std::string();
}

std::vector<Clash> Clashes(const std::vector<std::string>& names) {
  // Each system's file keys of the names that may be members.
  const FileKeys keys[] = {{names, kSystems[0]}, {names, kSystems[1]}};
  LastByKey<FileKeys> taken[] = {{keys[0], names.size()}, {keys[1], names.size()}};
  std::vector<Clash> clashes(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t s = 0; s < std::size(kSystems) && clashes[i].earlier == Clash::kNone; ++s) {
      clashes[i] = {taken[s].Find(i), &kSystems[s]};
    }
    if (clashes[i].earlier != Clash::kNone) continue;
    clashes[i].system = nullptr;
    for (LastByKey<FileKeys>& table : taken) table.Put(i);
  }
  return clashes;
}

}  // namespace archive
