#include "zrq/member_names.h"

#include "archive/names.h"

namespace zrq {

using archive::FileKey;
using archive::kSystems;
using archive::SkipReason;
using archive::System;
using archive::ThisSystem;
using archive::UnnameableReason;

std::string NameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string_view::npos) return "the name holds a 0 byte";
  for (const System& system : kSystems) {
    const std::string reason = SkipReason(name, system);
    if (!reason.empty())
      return std::string("unzrq on ") + system.name + " would skip it: " + reason;
    const std::string unnameable = UnnameableReason(name, system);
    if (!unnameable.empty()) return "unzrq could not write it: " + unnameable;
  }
  return std::string();
}

}  // namespace zrq
