// The name rules of the systems unzrq runs on, to tell what each would do with a member.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "archive/entry_list.h"
#include "archive/keyed_hash.h"
#include "archive/member_name.h"

namespace archive {

struct System {
  const char* name;
  // Its rule for one part of a name, as any platform can judge it.
  bool (*takes_part)(std::string_view part);
  // Whether its file names match whatever their case, and without the dots and spaces
  // that end a part.
  bool loose_names;
  // Bytes that no file name of the system holds, besides its separators; on Windows the
  // wildcards among them also stand for characters its code page cannot spell.
  std::string_view never_in_names;
};

// POSIX, then Windows.
extern const System kSystems[2];
// The system this program runs on, judged with the platform's own rules.
const System& ThisSystem();

// How unzrq on `system` judges a member's name.
NameCheck Judge(std::string_view name, const System& system);

// Why unzrq on `system` passes over a member of this name; empty when it writes it.
std::string SkipReason(std::string_view name, const System& system);

// Why no file of this name can be made on `system`, whatever folder it is in; empty when
// one can. unzrq there fails on such a member; zrq writes none.
std::string UnnameableReason(std::string_view name, const System& system);

// The name as the system's files go by it: parts between '/' or '\' joined by '/', with
// empty parts and "." left out; for loose names in ASCII upper case and without the dots
// and spaces that end a part.
std::string_view FileKey(std::string_view name, const System& system, std::string& scratch);

// The key of each name of a directory, held apart only where it differs from the name;
// as the keys of a LastByKey too.
class FileKeys {
 public:
  FileKeys(const EntryList& entries, const System& system);
  FileKeys(const std::vector<std::string>& names, const System& system);
  // Keys a name that no entry need have, such as one asked for, after the rest: its index.
  std::size_t Add(std::string_view name);
  std::size_t Count() const { return keys_.size(); }
  std::string_view operator[](std::size_t index) const { return keys_[index]; }

  std::uint64_t Hash(std::size_t i) const { return KeyedHash(keys_[i]); }
  bool Same(std::size_t i, std::size_t j) const { return keys_[i] == keys_[j]; }
  bool Before(std::size_t i, std::size_t j) const { return keys_[i] < keys_[j]; }

 private:
  void Take(std::string_view name, std::string& scratch);

  const System& system_;
  std::vector<std::string_view> keys_;
  std::deque<std::string> kept_;
};

}  // namespace archive
