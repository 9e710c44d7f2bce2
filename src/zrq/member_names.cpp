/*
 * Decides which file names may become member names, by testing them against every system in
 * kSystems, not just the one running. NameRefusal judges a name alone and returns the first reason
 * it meets; ClashRefusals compares a list's names with each other through their file keys. It does
 * not call NameRefusal, so a name must pass both to be fit.
 */
#include "zrq/member_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "archive/names.h"
#include "platform/platform.h"
#include "zrq/shown_name.h"

namespace zrq {

using archive::FileKey;
using archive::kSystems;
using archive::SkipReason;
using archive::System;
using archive::ThisSystem;
using archive::UnnameableReason;

namespace {

// A system with loose names drops the dots and spaces that end a part, "." aside.
bool RenamedBy(std::string_view name, const System& system) {
  return system.loose_names && !archive::EachPart(name, [](std::string_view part) {
           // Empty parts are let through before back() is called, which needs at least one
           // character.
           return part == "." || part.empty() || (part.back() != '.' && part.back() != ' ');
         });
}

}  // namespace

std::string NameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string_view::npos) return "the name holds a 0 byte";
  // unzrq reads '\' as a folder separator on every system.
  if (std::strchr(platform::kPathSeparators, '\\') == nullptr &&
      name.find('\\') != std::string_view::npos) {
    return std::string("a '\\' in a ") + ThisSystem().name +
           " file name, which unzrq reads as a folder separator";
  }
  // The narrower reasons come first, so the renaming test is reached only by names that this
  // system neither skips nor finds unnameable.
  for (const System& system : kSystems) {
    const std::string reason = SkipReason(name, system);
    if (!reason.empty())
      return std::string("unzrq on ") + system.name + " would skip it: " + reason;
    const std::string unnameable = UnnameableReason(name, system);
    if (!unnameable.empty()) return "unzrq could not write it: " + unnameable;
    if (RenamedBy(name, system)) {
      return std::string("unzrq on ") + system.name +
             " would write it under another name, without the dots and spaces that end a part";
    }
  }
  return std::string();
}

std::vector<std::string> ClashRefusals(const std::vector<std::string>& names) {
  constexpr std::size_t kCount = std::size(kSystems);
  // Each system's file keys of the names that may be members.
  std::unordered_map<std::string, std::size_t> taken[kCount];
  // One slot per name, at the same index; an empty string means accepted.
  std::vector<std::string> refusals(names.size());
  std::string scratch;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string keys[kCount];
    // Stops at the first system with a clash, so a name gets one reason.
    for (std::size_t s = 0; s < kCount && refusals[i].empty(); ++s) {
      keys[s] = FileKey(names[i], kSystems[s], scratch);
      const auto found = taken[s].find(keys[s]);
      if (found == taken[s].end()) continue;
      const std::string& earlier = names[found->second];
      // Equal bytes are a plain repeat; different bytes with one key are told with the system that
      // merges them.
      refusals[i] = earlier == names[i]
                        ? "given twice"
                        : "the same file as " + Shown(earlier) + " to " + kSystems[s].name;
    }
    if (!refusals[i].empty()) continue;
    // Keys are recorded only once all systems have passed, so a refused name blocks no later one.
    // Of "x", "x", "x", the second and third are both refused against the first.
    for (std::size_t s = 0; s < kCount; ++s) taken[s].emplace(std::move(keys[s]), i);
  }
  return refusals;
}

}  // namespace zrq
