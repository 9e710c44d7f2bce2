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

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

NameCheck Judge(std::string_view name, const System& system) {
  return &system == &ThisSystem() ? CheckMemberName(name)
                                  : CheckMemberName(name, system.takes_part);
}

constexpr char kNeverInWindowsNames[] =
    "\"*<>?|\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14"
    "\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

const System kSystems[2] = {{"POSIX", TakesAnyPart, false, std::string_view()},
                            {"Windows", WindowsTakes, true, kNeverInWindowsNames}};

const System& ThisSystem() {
  return std::strcmp(platform::kSystemName, kSystems[0].name) == 0 ? kSystems[0] : kSystems[1];
}

std::string SkipReason(std::string_view name, const System& system) {
  switch (Judge(name, system)) {
    case NameCheck::kWritable:
      return std::string();
    case NameCheck::kTooLong:
      return "the name is too long (" + std::to_string(name.size()) + " bytes, at most " +
             std::to_string(platform::kMaxPath) + ")";
    case NameCheck::kUnsafe:
      break;
  }
  if (CheckMemberName(name, TakesAnyPart) == NameCheck::kUnsafe) {
    return "outside the folder";
  }
  return std::string("a part that ") + system.name +
         " reads as a device, a stream or a folder of dots";
}

std::string UnnameableReason(std::string_view name, const System& system) {
  const std::size_t at = name.find_first_of(system.never_in_names);
  if (at == std::string_view::npos) return std::string();
  const char c = name[at];
  const std::string shown = c >= 0x20 ? std::string(1, c) : "byte " + std::to_string(int{c});
  return std::string(system.name) + " holds no " + (c >= 0x20 ? "'" + shown + "'" : shown) +
         " in a file name";
}

std::string_view FileKey(std::string_view name, const System& system, std::string& scratch) {
  // Most names are their own key: one part, and for loose names no lower case and no dot
  // or space at the end.
  const auto changes = [&system](char c) {
    return IsSeparator(c) || (system.loose_names && c >= 'a' && c <= 'z');
  };
  if (std::none_of(name.begin(), name.end(), changes) && name != "." &&
      !(system.loose_names && !name.empty() && (name.back() == '.' || name.back() == ' '))) {
    return name;
  }
  scratch.clear();
  EachPart(name, [&system, &scratch](std::string_view part) {
    if (system.loose_names) {
      const std::size_t kept = part.find_last_not_of(". ");
      if (kept != std::string_view::npos) part = part.substr(0, kept + 1);
    }
    if (!part.empty() && part != ".") {
      if (!scratch.empty()) scratch.push_back('/');
      for (const char c : part) scratch.push_back(system.loose_names ? Upper(c) : c);
    }
    return true;
  });
  return scratch;
}

FileKeys::FileKeys(const EntryList& entries, const System& system) : system_(system) {
  keys_.reserve(entries.Count());
  std::string scratch;
  for (std::size_t i = 0; i < entries.Count(); ++i) Take(entries[i].Name, scratch);
}

FileKeys::FileKeys(const std::vector<std::string>& names, const System& system) : system_(system) {
  keys_.reserve(names.size());
  std::string scratch;
  for (const std::string& name : names) Take(name, scratch);
}

void FileKeys::Take(std::string_view name, std::string& scratch) {
  const std::string_view key = FileKey(name, system_, scratch);
  keys_.push_back(key.data() == scratch.data() ? kept_.emplace_back(scratch) : key);
}

std::size_t FileKeys::Add(std::string_view name) {
  std::string scratch;
  keys_.push_back(kept_.emplace_back(FileKey(name, system_, scratch)));
  return keys_.size() - 1;
}

}  // namespace archive
