/*
 * Checks the matching of one pattern against one text, then the choice of an archive's members by
 * a list of operands. For the choice, the members' names are told first where they are needed,
 * each member is then asked about, and the operands that selected nothing are read last.
 */
#include "archive/member_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(MatchesPattern, TakesStarsQuestionMarksAndSets) {
  // The text is matched whole, and a star or question mark takes a / too. A ] first in a set
  // belongs to it, and a [ that is never closed stands for itself.
  const struct {
    std::string_view pattern, text;
    bool matches;
  } rows[] = {
      {"*", "", true},
      {"*", "docs/a/b", true},
      {"docs/*", "docs/a", true},
      {"docs/*", "docs", false},
      {"*.txt", "a/b.txt", true},
      {"*.txt", "a.txt.gz", false},
      {"a?c", "abc", true},
      {"a?c", "a/c", true},
      {"a?c", "ac", false},
      {"[ab]x", "bx", true},
      {"[!ab]x", "bx", false},
      {"[^ab]x", "cx", true},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[]]", "]", true},
      {"[x", "[x", true},
      {"*a*b*c", "xaybzc", true},
      {"*a*b*c", "xaybz", false},
      {"a*b*c*d", "abcabcabcd", true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(archive::MatchesPattern(row.pattern, row.text), row.matches)
        << row.pattern << " " << row.text;
  }
}

// Operands select by name, by folder and by pattern, on each system's rules; a name that a
// member has is taken as it stands; an operand that selects nothing is told.
TEST(MemberPatterns, SelectsByNameFolderAndPattern) {
  const std::vector<std::string> members = {"docs/a.txt", "docs\\sub/b.md", "lit*",
                                            "litter",     "README",         "src/x.c"};
  // The flags follow the order of members, and unused_posix holds indexes into operands. No member
  // is called li?t*, so it works as a pattern and finds litter. An operand counts as used even
  // where another selects the same member, as src does beside s*.
  const struct {
    std::vector<std::string> operands;
    std::vector<bool> posix, windows;
    std::vector<std::size_t> unused_posix;
  } rows[] = {
      {{"docs"}, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {}},
      {{"docs/"}, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {}},
      {{"docs/sub"}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {}},
      {{"DOCS/*.md"}, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0}},
      {{"*.txt", "readme"}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, {1}},
      {{"lit*"}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {}},
      {{"li?t*"}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}, {}},
      {{"s*", "nothing", "src"}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {1}},
  };
  for (const auto& row : rows) {
    for (const archive::System& system : archive::kSystems) {
      SCOPED_TRACE(row.operands[0] + " on " + system.name);
      archive::MemberPatterns patterns(row.operands, system);
      // Exists has to see the names before the first Selects, as they decide whether lit* is a
      // name or a pattern; as a pattern it would select litter too.
      if (patterns.NeedsNames()) {
        for (const std::string& member : members) patterns.Exists(member);
      }
      std::vector<bool> selected;
      for (const std::string& member : members) selected.push_back(patterns.Selects(member));
      EXPECT_EQ(selected, system.loose_names ? row.windows : row.posix);
      if (!system.loose_names) {
        EXPECT_EQ(patterns.Unused(), row.unused_posix);
      }
    }
  }
}

}  // namespace
