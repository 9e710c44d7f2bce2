/*
 * Gathers the operands, -T lists and --exclude patterns of a command, then marks the entries they
 * choose. An entry is selected when it matches an operand, or there are none, and no exclusion
 * matches it.
 */
#include "zrq/member_selection.h"

#include <string_view>

#include "archive/member_patterns.h"
#include "zrq/console.h"
#include "zrq/name_list.h"

namespace zrq {

bool ReadMemberRequest(const Options& options, std::size_t skip, MemberRequest& request) {
  // In the order given, lists among operands.
  const bool null_separated = options.Has("--null");
  bool read = true;
  for (const Options::Given& given : options.given) {
    if (given.option == nullptr) {
      // Only operands count against skip; options standing before or between them do not.
      if (skip > 0) {
        --skip;
      } else {
        request.operands.push_back(given.value);
      }
      continue;
    }
    const std::string_view key = given.option->key;
    // The call stands left of && so that later lists are still read, and their failures told,
    // after one has failed.
    if (key == "-T") read = ReadNameList(given.value, null_separated, request.operands) && read;
    if (key == "--exclude") request.excluded.push_back(given.value);
  }
  return read;
}

std::vector<bool> SelectMembers(const archive::EntryList& entries, const MemberRequest& request,
                                const std::string& shown, bool& all_found) {
  const archive::System& system = archive::ThisSystem();
  archive::MemberPatterns asked(request.operands, system);
  archive::MemberPatterns excluded(request.excluded, system);
  for (archive::MemberPatterns* patterns : {&asked, &excluded}) {
    if (!patterns->NeedsNames()) continue;
    // Patterns that need the names see all of them before the first Selects call.
    for (std::size_t i = 0; i < entries.Count(); ++i) patterns->Exists(entries[i].Name);
  }
  std::vector<bool> selected(entries.Count());
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const std::string_view name = entries[i].Name;
    selected[i] = (asked.Empty() || asked.Selects(name)) && !excluded.Selects(name);
  }
  all_found = true;
  // Asked after the selecting loop, when each name has been tried. Exclusions that match nothing
  // are not told.
  for (const std::size_t unused : asked.Unused()) {
    Problem(request.operands[unused], "not in " + shown);
    all_found = false;
  }
  return selected;
}

}  // namespace zrq
