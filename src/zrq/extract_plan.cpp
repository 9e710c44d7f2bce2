#include "zrq/extract_plan.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "archive/names.h"
#include "platform/platform.h"
#include "zrq/console.h"
#include "zrq/extract_paths.h"

namespace zrq {

using archive::FileKey;
using archive::kSystems;
using archive::SkipReason;
using archive::System;
using archive::ThisSystem;
using archive::UnnameableReason;
namespace {

// Names compared as paths: '\' and '/' alike.
char Folded(char c) {
  return c == '\\' ? '/' : c;
}

bool Before(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

bool Same(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Folded(x) == Folded(y); });
}

template <class Less>
void SortBy(const archive::EntryList& entries, std::vector<std::uint32_t>& order, Less less) {
  const auto by_name = [&entries, less](std::uint32_t a, std::uint32_t b) {
    return less(entries[a].Name, entries[b].Name);
  };
  if (!std::is_sorted(order.begin(), order.end(), by_name)) {
    std::stable_sort(order.begin(), order.end(), by_name);
  }
}

// Entries in order of their names, the same names in directory order. Without a '\' in
// any name the plain order is the same, and quicker; archives made of sorted lists are in
// it already.
std::vector<std::uint32_t> ByName(const archive::EntryList& entries) {
  std::vector<std::uint32_t> order(entries.Count());
  std::iota(order.begin(), order.end(), 0u);
  bool folds = false;
  for (std::size_t i = 0; i < entries.Count() && !folds; ++i) {
    folds = entries[i].Name.find('\\') != std::string_view::npos;
  }
  if (folds) {
    SortBy(entries, order, Before);
  } else {
    SortBy(entries, order, std::less<std::string_view>());
  }
  return order;
}

// The names asked for, or all; of those of the same name only the last, which would
// replace the others. False after telling a name that no member has.
bool Select(const archive::EntryList& entries, const std::vector<std::string>& wanted, Plan& plan) {
  const std::vector<std::uint32_t> order = ByName(entries);
  plan.steps.assign(entries.Count(), wanted.empty() ? Plan::kWrite : Plan::kLeave);
  bool all_found = true;
  for (const std::string& name : wanted) {
    const auto first = std::lower_bound(
        order.begin(), order.end(), name,
        [&entries](std::uint32_t a, const std::string& b) { return Before(entries[a].Name, b); });
    if (first == order.end() || !Same(entries[*first].Name, name)) {
      Problem(name, "no member of that name");
      all_found = false;
      continue;
    }
    plan.steps[*first] = Plan::kWrite;
  }
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    if (Same(entries[order[i]].Name, entries[order[i + 1]].Name)) {
      plan.steps[order[i + 1]] = std::max(plan.steps[order[i]], plan.steps[order[i + 1]]);
      plan.steps[order[i]] = Plan::kLeave;
    }
  }
  return all_found;
}

// Whether the folder holds nothing, so that nothing below it need be looked at.
bool IsEmptyFolder(const std::string& root) {
  std::vector<std::string> names;
  return platform::ListFolder(root.empty() ? "." : root, names) == platform::kSuccess &&
         names.empty();
}

Plan::Step Refuse(std::string_view name, const std::string& why, Plan& plan) {
  Problem(name, why);
  plan.refused = true;
  return Plan::kRefused;
}

// `path`: room for the member's path, kept from one member to the next.
Plan::Step Judge(std::string_view name, const std::string& root, bool look, Existing existing,
                 std::string& path, Plan& plan) {
  const std::string reason = SkipReason(name, ThisSystem());
  if (!reason.empty()) return Refuse(name, reason + ", not written", plan);
  // Such a name could only reach a file of another name.
  const std::string unnameable = UnnameableReason(name, ThisSystem());
  if (!unnameable.empty()) return Refuse(name, unnameable + ", not written", plan);
  path.assign(root);
  if (!AppendRelativePath(name, path)) return Refuse(name, "no name to write it under", plan);
  if (!look) return Plan::kWrite;
  std::string why;
  switch (FindObstacle(path, root.size(), why)) {
    case Obstacle::kNone:
      return Plan::kWrite;
    case Obstacle::kRefused:
      return Refuse(name, why + ", not written", plan);
    case Obstacle::kFile:
      break;
  }
  if (existing == Existing::kOverwrite) return Plan::kWrite;
  if (existing == Existing::kSkip) return Plan::kLeave;
  Problem(name, "a file of that name exists (--overwrite replaces it, --skip-existing keeps it)");
  plan.stop = true;
  return Plan::kLeave;
}

}  // namespace

Plan MakePlan(const archive::EntryList& entries, const std::string& root,
              const std::vector<std::string>& wanted, Existing existing) {
  Plan plan;
  if (!Select(entries, wanted, plan)) {
    plan.stop = true;
    return plan;
  }
  const bool look = !IsEmptyFolder(root);
  std::string path;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    plan.steps[i] = Judge(entries[i].Name, root, look, existing, path, plan);
    if (plan.steps[i] != Plan::kWrite) continue;
    ++plan.members;
    plan.bytes += entries[i].Size;
  }
  return plan;
}

}  // namespace zrq
