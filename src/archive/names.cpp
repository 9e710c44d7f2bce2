/*
 * Turns a member's name into what each of two systems makes of it: a verdict on whether it may be
 * written, and a key under which two spellings of one file compare equal. A name is walked part by
 * part, each part is put to the system's rule, and the parts that count are joined into the key,
 * in one spelling where the system is loose about names. The lookups by index below hold such keys
 * as views into the names where they can and copy the rest, so the names must outlive them.
 */
#include "archive/names.h"

#include <algorithm>
#include <cstring>

#include "archive/member_name.h"
#include "platform/platform.h"
#include "platform/windows_names.h"

namespace archive {
namespace {

bool TakesAnyPart(std::string_view) {
  return true;
}

bool WindowsTakes(std::string_view part) {
  return platform::WindowsTakesPart(part, platform::NamesDeviceInSomeCodePage);
}

// ASCII letters only, whatever the locale: bytes above 0x7F stay as they are in a key.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Its own rule for a part: the platform's where it runs.
auto PartRule(const System& system) {
  // A system is told by its address, not its content, so callers must pass an element of kSystems;
  // a copy would get the table's rule even where the program runs on that system.
  return &system == &ThisSystem() ? platform::MayCreateUnder : system.takes_part;
}

NameCheck Judge(std::string_view name, const System& system) {
  return CheckMemberName(name, PartRule(system));
}

constexpr char kNeverInWindowsNames[] =
    "\"*<>?|\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14"
    "\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

const System kSystems[2] = {{"POSIX", TakesAnyPart, false, std::string_view()},
                            {"Windows", WindowsTakes, true, kNeverInWindowsNames}};

const System& ThisSystem() {
  static const System& here =
      std::strcmp(platform::kSystemName, kSystems[0].name) == 0 ? kSystems[0] : kSystems[1];
  return here;
}

std::string SkipReason(std::string_view name, const System& system) {
  return SkipReason(name, Judge(name, system), system);
}

std::string SkipReason(std::string_view name, NameCheck check, const System& system) {
  switch (check) {
    case NameCheck::kWritable:
      return std::string();
    case NameCheck::kTooLong:
      return "the name is too long (" + std::to_string(name.size()) + " bytes, at most " +
             std::to_string(platform::kMaxPath) + ")";
    case NameCheck::kUnsafe:
      break;
  }
  // Judged again with a rule that takes every part: a name still unsafe is so by its path, and
  // otherwise one of its parts broke the system's own rule.
  if (CheckMemberName(name, TakesAnyPart) == NameCheck::kUnsafe) {
    return "outside the folder";
  }
  return std::string("a part that ") + system.name +
         " reads as a device, a stream or a folder of dots";
}

std::string UnnameableReason(std::string_view name, const System& system) {
  // For POSIX the set is empty, so nothing is found and the reason stays empty. Otherwise the
  // first such byte is told, a control byte by its number: 7 gives "byte 7".
  const std::size_t at = name.find_first_of(system.never_in_names);
  if (at == std::string_view::npos) return std::string();
  const char c = name[at];
  const std::string shown = c >= 0x20 ? std::string(1, c) : "byte " + std::to_string(int{c});
  return std::string(system.name) + " holds no " + (c >= 0x20 ? "'" + shown + "'" : shown) +
         " in a file name";
}

namespace {

// A part that is neither empty nor "." put at the end of a key.
void AppendKeyPart(std::string_view part, const System& system, std::string& key) {
  if (system.loose_names) {
    // A part of nothing but dots and spaces has no last character to keep and stays whole, so it
    // never becomes an empty part of the key.
    const std::size_t kept = part.find_last_not_of(". ");
    if (kept != std::string_view::npos) part = part.substr(0, kept + 1);
  }
  if (!key.empty()) key.push_back('/');
  // Upper case starts from here, as the parts before were converted when they were added.
  const std::size_t at = key.size();
  key.append(part);
  if (system.loose_names) {
    std::transform(key.begin() + static_cast<std::ptrdiff_t>(at), key.end(),
                   key.begin() + static_cast<std::ptrdiff_t>(at), Upper);
  }
}

// Whether the key of a name of this one part is the part itself.
bool OwnKey(std::string_view part, const System& system) {
  // The part must not be empty, since its last character is read below.
  if (!system.loose_names) return true;
  if (part.back() == '.' || part.back() == ' ') return false;
  // Without a branch for each byte, the compiler looks at many at once.
  unsigned char lower = 0;
  // The cast to unsigned makes one comparison do for both ends of the range: 'c' gives 2, below
  // 26, while 'A' gives -32, which wraps to 224.
  for (const char c : part) lower |= static_cast<unsigned char>(c - 'a') < 26 ? 1 : 0;
  return lower == 0;
}

// The walk of Describe; without `judge`, only the key is made.
void Walk(std::string_view name, const System& system, bool judge, MemberPath& path) {
  const auto takes_part = PartRule(system);
  bool unsafe = judge && UnsafeStart(name);
  bool separated = false;
  std::string_view last;
  path.parts.clear();
  path.key.clear();
  path.renamed = false;
  EachPart(name, [&](std::string_view part) {
    // Turns true once a part begins past the start of the name, so "a" is not separated but "a/"
    // is, by the empty part after its separator.
    separated = separated || part.data() != name.data();
    last = part;
    unsafe = unsafe || (judge && UnsafePart(part, takes_part));
    if (part.empty() || part == ".") return true;
    if (judge) path.parts.push_back(part);
    path.renamed =
        path.renamed || (system.loose_names && (part.back() == '.' || part.back() == ' '));
    AppendKeyPart(part, system, path.key);
    return true;
  });
  const bool folder = last.empty() || last == ".";
  path.ends_in_no_file = separated && folder;
  // Parts are gathered only when judging, so without `judge` the shape is always kNone and the
  // check keeps its former value; only the key may then be relied on.
  path.shape = path.parts.empty() ? PathName::kNone : folder ? PathName::kFolder : PathName::kFile;
  if (!judge) return;
  path.check = unsafe                             ? NameCheck::kUnsafe
               : name.size() > platform::kMaxPath ? NameCheck::kTooLong
                                                  : NameCheck::kWritable;
}

}  // namespace

void Describe(std::string_view name, const System& system, MemberPath& path) {
  Walk(name, system, true, path);
}

std::string_view FileKey(std::string_view name, const System& system, MemberPath& scratch) {
  // Most names are their own key, after the "./" that a packed "." puts before each: one
  // part, and for loose names no lower case and no dot or space at the end.
  std::string_view rest = name;
  while (rest.size() > 2 && rest[0] == '.' && IsSeparator(rest[1])) rest.remove_prefix(2);
  // A lone "." has an empty key, not itself, so it must go through the walk.
  bool own = rest != ".";
  if (system.loose_names) {
    for (const char c : rest) own = own && !IsSeparator(c) && !(c >= 'a' && c <= 'z');
    own = own && !(!rest.empty() && (rest.back() == '.' || rest.back() == ' '));
  } else {
    // An empty view may hold no pointer, which memchr may not be given.
    own = own && (rest.empty() || (std::memchr(rest.data(), '/', rest.size()) == nullptr &&
                                   std::memchr(rest.data(), '\\', rest.size()) == nullptr));
  }
  if (own) return rest;
  // The result now points into `scratch`, and holds only until that is used again or destroyed.
  Walk(name, system, false, scratch);
  return scratch.key;
}

void ReadOnEach(std::string_view name, NameOnEach& read) {
  bool (*const takes_part[2])(std::string_view) = {PartRule(kSystems[0]), PartRule(kSystems[1])};
  bool unsafe[2] = {UnsafeStart(name), UnsafeStart(name)};
  // Most keys are the one part that counts, as it stands; the others are built once a
  // second part comes.
  std::string_view only;
  std::size_t counted = 0;
  bool dot = false;
  EachPart(name, [&](std::string_view part) {
    for (std::size_t s = 0; s < 2; ++s) unsafe[s] = unsafe[s] || UnsafePart(part, takes_part[s]);
    if (part.empty()) return true;
    // Empty parts return before this, so a separator after the dot changes nothing: "a/./" still
    // ends in a dot.
    dot = part == ".";
    if (dot) return true;
    if (++counted == 1) {
      only = part;
      return true;
    }
    for (std::size_t s = 0; s < 2; ++s) {
      // The first part was only remembered, so it goes into both keys before the second. For
      // "a/./b" the keys become "a/b" and "A/B".
      if (counted == 2) {
        read.built[s].clear();
        AppendKeyPart(only, kSystems[s], read.built[s]);
      }
      AppendKeyPart(part, kSystems[s], read.built[s]);
    }
    return true;
  });
  read.parts = counted;
  read.ends_in_dot = dot;
  for (std::size_t s = 0; s < 2; ++s) {
    read.check[s] = unsafe[s]                          ? NameCheck::kUnsafe
                    : name.size() > platform::kMaxPath ? NameCheck::kTooLong
                                                       : NameCheck::kWritable;
    if (counted >= 2) {
      // A view into `read` itself, which the next call with the same `read` overwrites.
      read.key[s] = read.built[s];
    } else if (counted == 0 || OwnKey(only, kSystems[s])) {
      read.key[s] = only;
    } else {
      read.built[s].clear();
      AppendKeyPart(only, kSystems[s], read.built[s]);
      read.key[s] = read.built[s];
    }
  }
}

MemberKeys::MemberKeys(const EntryList& entries) : entries_(entries) {
  places_.reserve(entries.Count());
}

void MemberKeys::Put(std::string_view name, std::string_view key) {
  // Addresses are compared as integers because the key may lie in another buffer, where comparing
  // the pointers themselves has no specified result.
  const auto start = reinterpret_cast<std::uintptr_t>(name.data());
  const auto at = reinterpret_cast<std::uintptr_t>(key.data());
  const bool inside =
      key.size() <= name.size() && at >= start && at - start <= name.size() - key.size();
  last_[1] = last_[0];
  // The offset must stay below 0x8000 to leave the top bit free for kKept, and the length must fit
  // 16 bits. Offset 2 and length 5 are held as 2 << 16 | 5, or 131077. An empty key is 0 wherever
  // it points.
  if (key.empty() || (inside && at - start < kKept >> 16 && key.size() <= 0xFFFF)) {
    places_.push_back(key.empty() ? 0
                                  : static_cast<std::uint32_t>((at - start) << 16 | key.size()));
    last_[0] = key;
    return;
  }
  places_.push_back(kKept | static_cast<std::uint32_t>(kept_.size()));
  // A deque leaves its elements in place as it grows at the end, so views of earlier copies, such
  // as the one in last_[1], stay valid.
  last_[0] = kept_.emplace_back(key);
}

std::string_view MemberKeys::operator[](std::size_t index) const {
  // With five keys put, index 4 reads last_[0] and index 3 reads last_[1]. The index must be below
  // Count().
  if (index + 2 >= places_.size()) return last_[places_.size() - 1 - index];
  const std::uint32_t place = places_[index];
  if (place & kKept) return kept_[place & ~kKept];
  // The offset counts from the start of this entry's name, so keys must have been put in the order
  // of the entries, one for each.
  return entries_[index].Name.substr(place >> 16, place & 0xFFFF);
}

FileKeys::FileKeys(const EntryList& entries, const System& system) : system_(system) {
  keys_.reserve(entries.Count());
  MemberPath scratch;
  for (std::size_t i = 0; i < entries.Count(); ++i) Take(entries[i].Name, scratch);
}

FileKeys::FileKeys(const std::vector<std::string>& names, const System& system, std::size_t more)
    : system_(system) {
  keys_.reserve(names.size() + more);
  MemberPath scratch;
  for (const std::string& name : names) Take(name, scratch);
}

void FileKeys::Take(std::string_view name, MemberPath& scratch) {
  const std::string_view key = FileKey(name, system_, scratch);
  // A key that starts at the scratch buffer was built there and must be copied before the next
  // name overwrites it; any other is a view into the name.
  keys_.push_back(key.data() == scratch.key.data() ? kept_.emplace_back(scratch.key) : key);
}

std::size_t FileKeys::Add(std::string_view name) {
  MemberPath scratch;
  // Copied in every case, as the scratch ends with this call and the name may too.
  keys_.push_back(kept_.emplace_back(FileKey(name, system_, scratch)));
  return keys_.size() - 1;
}

std::size_t FileKeys::Probe(std::string_view name) {
  MemberPath scratch;
  probe_.assign(FileKey(name, system_, scratch));
  if (probe_index_ == SIZE_MAX) {
    probe_index_ = keys_.size();
    keys_.emplace_back();
  }
  // Set anew on each call, since assigning may move the text of `probe_` or change its length. An
  // index from an earlier call then reads the new key.
  keys_[probe_index_] = probe_;
  return probe_index_;
}

std::size_t FileKeys::AddKey(std::string_view key) {
  keys_.push_back(key);
  return keys_.size() - 1;
}

}  // namespace archive
