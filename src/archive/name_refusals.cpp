#include "archive/name_refusals.h"

#include <cstring>
#include <iterator>

#include "archive/last_by_key.h"
#include "platform/platform.h"

namespace archive {
namespace {

// What unzrq on `system` would do otherwise with a file of this name than make it anew:
// the words after "unzrq", or, with `named`, after "unzrq on SYSTEM"; empty when nothing.
std::string Otherwise(std::string_view name, const System& system, bool named) {
  MemberPath path;
  Describe(name, system, path);
  const std::string on = named ? std::string(" on ") + system.name : std::string();
  const std::string reason = SkipReason(name, path.check, system);
  if (!reason.empty()) return on + " would skip it: " + reason;
  const std::string unnameable = UnnameableReason(name, system);
  if (!unnameable.empty()) return " could not write it: " + unnameable;
  if (path.renamed) {
    return on + " would write it under another name, without the dots and spaces that end a part";
  }
  return std::string();
}

}  // namespace

std::string NameRefusal(std::string_view name, bool every_system) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string_view::npos) return "the name holds a 0 byte";
  // unzrq reads '\' as a folder separator on every system.
  if (std::strchr(platform::kPathSeparators, '\\') == nullptr &&
      name.find('\\') != std::string_view::npos) {
    return std::string("a '\\' in a ") + ThisSystem().name +
           " file name, which unzrq reads as a folder separator";
  }
  for (const System& system : kSystems) {
    if (!every_system && &system != &ThisSystem()) continue;
    const std::string otherwise = Otherwise(name, system, true);
    if (!otherwise.empty()) return "unzrq" + otherwise;
  }
  return std::string();
}

std::string ElsewhereNote(std::string_view name) {
  for (const System& system : kSystems) {
    if (&system == &ThisSystem()) continue;
    const std::string otherwise = Otherwise(name, system, false);
    if (!otherwise.empty()) return "on " + std::string(system.name) + ", unzrq" + otherwise;
  }
  return std::string();
}

namespace {

// One system's keys of the names that may be members, of their files and of the folders
// on their way.
class Taken {
 public:
  Taken(const std::vector<std::string>& names, const System& system, std::size_t folders)
      : keys_(names, system, folders), files_(keys_, names.size()), folders_(keys_, folders) {
    owner_.resize(names.size() + folders);
  }

  // What name `i` meets among those put; `clash` is left as it is when nothing.
  void Meet(std::size_t i, Clash& clash) {
    folder_keys_.clear();
    const std::string_view key = keys_[i];
    for (std::size_t at = key.find('/'); at != std::string_view::npos; at = key.find('/', at + 1))
      folder_keys_.push_back(keys_.AddKey(key.substr(0, at)));
    if (const std::size_t same = files_.Find(i); same != files_.kNone) {
      clash = {same, &keys_.SystemOf(), Clash::kSameFile};
    } else if (const std::size_t folder = folders_.Find(i); folder != folders_.kNone) {
      clash = {owner_[folder], &keys_.SystemOf(), Clash::kFolderOfEarlier};
    } else {
      for (const std::size_t folder_key : folder_keys_) {
        const std::size_t file = files_.Find(folder_key);
        if (file != files_.kNone) clash = {file, &keys_.SystemOf(), Clash::kThroughEarlier};
      }
    }
  }

  // Takes name `i`, which Meet has just looked at.
  void Put(std::size_t i) {
    files_.Put(i);
    for (const std::size_t folder_key : folder_keys_) {
      folders_.Put(folder_key);
      owner_[folder_key] = i;
    }
  }

 private:
  FileKeys keys_;
  LastByKey<FileKeys> files_;
  LastByKey<FileKeys> folders_;
  std::vector<std::size_t> owner_;  // by the index of a folder's key: the name it is on the way to
  std::vector<std::size_t> folder_keys_;
};

// The folders on the way to all names, at most: one for each separator.
std::size_t FolderCount(const std::vector<std::string>& names) {
  std::size_t count = 0;
  for (const std::string& name : names) {
    for (const char c : name) count += IsSeparator(c);
  }
  return count;
}

}  // namespace

std::vector<Clash> Clashes(const std::vector<std::string>& names, bool every_system) {
  // The system that decides first: where it meets an earlier name, that is the clash told.
  const System& here = ThisSystem();
  const System& first = every_system ? kSystems[0] : here;
  const System& second = &first == &kSystems[0] ? kSystems[1] : kSystems[0];
  const std::size_t folders = FolderCount(names);
  Taken taken[] = {{names, first, folders}, {names, second, folders}};
  std::vector<Clash> clashes(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (Taken& system : taken) {
      if (clashes[i].earlier == Clash::kNone) system.Meet(i, clashes[i]);
    }
    const bool excluded =
        clashes[i].earlier != Clash::kNone && (every_system || clashes[i].system == &here);
    if (!excluded) {
      for (Taken& system : taken) system.Put(i);
    }
  }
  return clashes;
}

}  // namespace archive
