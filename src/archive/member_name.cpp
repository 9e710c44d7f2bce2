/*
 * Judges a name's safety before its length, so one that fails both is reported as unsafe.
 */
#include "archive/member_name.h"

#include "platform/platform.h"

namespace archive {
namespace {

// The lambda's false ends the walk at the first unsafe part.
bool Unsafe(std::string_view name, bool (*takes_part)(std::string_view)) {
  return UnsafeStart(name) || !EachPart(name, [takes_part](std::string_view part) {
           return !UnsafePart(part, takes_part);
         });
}

}  // namespace

NameCheck CheckMemberName(std::string_view name, bool (*takes_part)(std::string_view)) {
  if (Unsafe(name, takes_part)) return NameCheck::kUnsafe;
  // Counts the whole name's bytes, separators included; exactly kMaxPath still passes.
  if (name.size() > platform::kMaxPath) return NameCheck::kTooLong;
  return NameCheck::kWritable;
}

NameCheck CheckMemberName(std::string_view name) {
  return CheckMemberName(name, platform::MayCreateUnder);
}

}  // namespace archive
