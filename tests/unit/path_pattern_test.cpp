/*
 * Checks the split of a folder from a path pattern and the match of a wildcard against a name.
 */
#include <gtest/gtest.h>

#include "cli/dir_prefix.h"
#include "platform/wildcard.h"

namespace {

struct PrefixCase {
  const char* pattern;
  const char* separators;
  const char* prefix;
};

TEST(DirPrefix, EndsAtTheLastSeparator) {
  const PrefixCase cases[] = {
      {"x*", "/", ""},
      {"dir/x.dat", "/", "dir/"},
      {"a/b/x*", "/", "a/b/"},
      {"a\\b/x", "/", "a\\b/"},
      {"a\\b\\x*", "/", ""},
      {"C:*", "\\:/", "C:"},
      {"a\\b\\x*", "\\:/", "a\\b\\"},
      {"dir/x.dat", "\\:/", "dir/"},
      {"a/b\\c:d*", "\\:/", "a/b\\c:"},
      {"arc\\", "\\:/", "arc\\"},
      {"", "/", ""},
  };
  for (const PrefixCase& c : cases) {
    EXPECT_EQ(cli::DirPrefix(c.pattern, c.separators), c.prefix) << c.pattern;
  }
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardMatch, StarQuestionAndLiteralBytes) {
  // Bytes are compared as they stand, so *.DAT misses one.dat, and brackets are plain characters.
  // The row of many a's has no b to find: a matcher that retried every split among the stars would
  // take very long to say so.
  const MatchCase cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"*", ".hidden", true},
      {"a*", "a", true},
      {"a*", "ba", false},
      {"*.dat", "one.dat", true},
      {"*.dat", "one.dat.txt", false},
      {"*.DAT", "one.dat", false},
      {"?", "", false},
      {"?", "x", true},
      {"??", "x", false},
      {"a?c", "abc", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"[ab]", "a", false},
      {"[ab]", "[ab]", true},
      {"\xe4*", "\xe4x", true},
      {"exact", "exact", true},
      {"exact", "exac", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches)
        << c.pattern << " vs " << c.name;
  }
}

}  // namespace
