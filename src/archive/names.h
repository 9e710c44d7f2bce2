// The name rules of the systems unzrq runs on, to tell what each would do with a member.
#pragma once

#include <cstddef>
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
// Its place in kSystems.
inline std::size_t ThisSystemAt() {
  return &ThisSystem() == &kSystems[0] ? 0 : 1;
}

// How unzrq on `system` judges a member's name.
NameCheck Judge(std::string_view name, const System& system);

// Why unzrq on `system` passes over a member of this name; empty when it writes it. The
// second form takes the check Describe made.
std::string SkipReason(std::string_view name, const System& system);
std::string SkipReason(std::string_view name, NameCheck check, const System& system);

// Why no file of this name can be made on `system`, whatever folder it is in; empty when
// one can. unzrq there fails on such a member; zrq writes none.
std::string UnnameableReason(std::string_view name, const System& system);

// How a member's name reads as a path below a folder.
enum class PathName {
  kFile,    // parts to make the folders of, then the file's own
  kNone,    // no part is left
  kFolder,  // it ends in a separator or a "." part: the name of a folder, never of a file
};

// A member's name as one system reads it, worked out in one walk of its parts: what unzrq
// there makes of it, the parts a writer walks, and the key its file goes by.
struct MemberPath {
  NameCheck check = NameCheck::kWritable;
  PathName shape = PathName::kNone;
  // A separator, then nothing or ".": no file of the system has the name.
  bool ends_in_no_file = false;
  // The system drops the dots and spaces that end a part, and so gives the file another name.
  bool renamed = false;
  // Between '/' and '\', empty and "." parts left out: views into the name.
  std::vector<std::string_view> parts;
  // The parts joined by '/', with empty parts and "." left out; for loose names in ASCII
  // upper case and without the dots and spaces that end a part. Each '/' in it ends the key
  // of a folder on the way.
  std::string key;
};

void Describe(std::string_view name, const System& system, MemberPath& path);

// The key of Describe, where most names are their own: a view into `name` or into
// `scratch`'s key.
std::string_view FileKey(std::string_view name, const System& system, MemberPath& scratch);

// A member's name as each of kSystems reads it, in one walk of its parts: how unzrq there
// judges it, and the key of Describe, a view into the name or into `built`.
struct NameOnEach {
  NameCheck check[2] = {};
  std::string_view key[2];
  std::string built[2];
  // The parts that are neither empty nor ".", and whether the last part that is not empty
  // is ".": what a path needs besides its key.
  std::size_t parts = 0;
  bool ends_in_dot = false;
};

void ReadOnEach(std::string_view name, NameOnEach& read);

// The keys of a directory's members, put one after another, as the keys of a LastByKey. A
// key that lies in its member's name is held as its place there, in four bytes, and only
// the others as text: a long directory costs little more than its names.
class MemberKeys {
 public:
  explicit MemberKeys(const EntryList& entries);
  // Puts the key of the next member, whose name is `name`: a view into the name, or any
  // other, which is copied.
  void Put(std::string_view name, std::string_view key);
  std::size_t Count() const { return places_.size(); }
  std::string_view operator[](std::size_t index) const;

  std::uint64_t Hash(std::size_t i) const { return KeyedHash((*this)[i]); }
  bool Same(std::size_t i, std::size_t j) const { return (*this)[i] == (*this)[j]; }
  bool Before(std::size_t i, std::size_t j) const { return (*this)[i] < (*this)[j]; }

 private:
  // A place: the offset in the name above 16 bits, the length below, or kKept and the
  // index of the copy.
  static constexpr std::uint32_t kKept = 1u << 31;

  const EntryList& entries_;
  std::vector<std::uint32_t> places_;
  std::deque<std::string> kept_;
  // The last two keys put, which a table of keys in order compares most: no entry need be
  // looked up for them.
  std::string_view last_[2];
};

// The key of each name of a directory, held apart only where it differs from the name;
// as the keys of a LastByKey too.
class FileKeys {
 public:
  FileKeys(const EntryList& entries, const System& system);
  // `more`: how many keys are to be added after the names, at most.
  FileKeys(const std::vector<std::string>& names, const System& system, std::size_t more = 0);
  // Keys a name that no entry need have, such as one asked for, after the rest: its index.
  std::size_t Add(std::string_view name);
  // Keys a name only to look it up: one index, after the rest, whose key each call replaces.
  std::size_t Probe(std::string_view name);
  // Puts a key as it stands after the rest, such as a folder's part of one held here: its
  // index. It must live as long as this.
  std::size_t AddKey(std::string_view key);
  std::size_t Count() const { return keys_.size(); }
  const System& SystemOf() const { return system_; }
  std::string_view operator[](std::size_t index) const { return keys_[index]; }

  std::uint64_t Hash(std::size_t i) const { return KeyedHash(keys_[i]); }
  bool Same(std::size_t i, std::size_t j) const { return keys_[i] == keys_[j]; }
  bool Before(std::size_t i, std::size_t j) const { return keys_[i] < keys_[j]; }

 private:
  void Take(std::string_view name, MemberPath& scratch);

  const System& system_;
  std::vector<std::string_view> keys_;
  std::deque<std::string> kept_;
  std::string probe_;
  std::size_t probe_index_ = SIZE_MAX;
};

}  // namespace archive
