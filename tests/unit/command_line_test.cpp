/*
 * Checks two ways of cutting a command line into parameters. A table row goes through the byte
 * overload and then, widened, through the UTF-16 one, which has to give the same. SplitCommandLine
 * drops empty parameters and takes a backslash as it stands; SplitArguments keeps empty ones and
 * lets a backslash escape a quotation mark.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> parameters;
};

TEST(SplitCommandLine, FollowsTheQuotingRules) {
  // Outside quotes, control characters split like spaces, so \x01x\x1f gives x. A quotation mark
  // only switches grouping: in a\"b c" the backslash stays and the mark after it opens a group,
  // which gives a\b c.
  const SplitCase cases[] = {
      {"unzrq", {"unzrq"}},
      {"unzrq   x", {"unzrq", "x"}},
      {"unzrq \"\"", {"unzrq"}},
      {"unzrq \"\" x", {"unzrq", "x"}},
      {"unzrq \"\"\"\" x", {"unzrq", "x"}},
      {"unzrq x \"\" y", {"unzrq", "x", "y"}},
      {"unzrq \"a b\"", {"unzrq", "a b"}},
      {"unzrq a\"b c\"d", {"unzrq", "ab cd"}},
      {"unzrq \"arc\\\"", {"unzrq", "arc\\"}},
      {"unzrq a\tb", {"unzrq", "a", "b"}},
      {"unzrq \"a\tb\"", {"unzrq", "a\tb"}},
      {"unzrq \x01x\x1f", {"unzrq", "x"}},
      {"unzrq \"open to the end", {"unzrq", "open to the end"}},
      {"unzrq \"", {"unzrq"}},
      {"\"C:\\Program Files\\unzrq.exe\" *.zrq", {"C:\\Program Files\\unzrq.exe", "*.zrq"}},
      {"unzrq \xe4\xa0x", {"unzrq", "\xe4\xa0x"}},
      {"unzrq a\\\"b c\"", {"unzrq", "a\\b c"}},
      {"", {}},
      {"   ", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.parameters) << c.line;
    // Windows' own UTF-16 line is split by the same rules.
    const std::string line = c.line;
    // Each byte is widened to one character, which gives the same text for ASCII alone, so the row
    // with \xe4\xa0 is checked as bytes only. The lambda takes unsigned char because a signed one
    // never reaches 0x80.
    if (std::any_of(line.begin(), line.end(), [](unsigned char b) { return b >= 0x80; })) continue;
    std::vector<std::wstring> wide;
    for (const std::string& parameter : c.parameters)
      wide.emplace_back(parameter.begin(), parameter.end());
    EXPECT_EQ(platform::SplitCommandLine(std::wstring(line.begin(), line.end()).c_str()), wide)
        << c.line;
  }
}

// Only the ASCII quotation mark groups: its look-alikes are characters of the parameter.
TEST(SplitCommandLine, WideLineKeepsLookAlikes) {
  EXPECT_EQ(platform::SplitCommandLine(L"unzrq a\uFF02b c\uFF02 \u201Cd e\u201D \uFF3C"),
            (std::vector<std::wstring>{L"unzrq", L"a\uFF02b", L"c\uFF02", L"\u201Cd", L"e\u201D",
                                       L"\uFF3C"}));
}

// zrq's arguments: the rules most Windows programs follow, where an empty argument counts.
TEST(SplitArguments, FollowsTheUsualRules) {
  // Backslashes count only before a quotation mark: a pair gives one, and one left over makes the
  // mark literal, so a\\\"b gives a\"b. The first parameter has its own rule: in C:\bin\zrq.exe\"
  // x the backslash stays and the mark groups the rest.
  const SplitCase cases[] = {
      {"zrq", {"zrq"}},
      {"zrq  list\ta.zrq ", {"zrq", "list", "a.zrq"}},
      {"zrq \"\"", {"zrq", ""}},
      {"zrq -C \"\" a", {"zrq", "-C", "", "a"}},
      {"zrq \"a b\" c\"d e\"f", {"zrq", "a b", "cd ef"}},
      {"zrq a\\\"b", {"zrq", "a\"b"}},
      {"zrq \"a\\\\\" b", {"zrq", "a\\", "b"}},
      {"zrq a\\\\\\\"b", {"zrq", "a\\\"b"}},
      {"zrq C:\\dir\\ x", {"zrq", "C:\\dir\\", "x"}},
      {"zrq \\\\server\\share", {"zrq", "\\\\server\\share"}},
      {"zrq \"a\"\"b\"", {"zrq", "a\"b"}},
      {"zrq \"open to the end", {"zrq", "open to the end"}},
      {"zrq a\x01\x1f", {"zrq", "a\x01\x1f"}},
      {"\"C:\\Program Files\\zrq.exe\" x", {"C:\\Program Files\\zrq.exe", "x"}},
      {"C:\\bin\\zrq.exe\\\" x", {"C:\\bin\\zrq.exe\\ x"}},
      {"", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(platform::SplitArguments(c.line), c.parameters) << c.line;
    const std::string line = c.line;
    std::vector<std::wstring> wide;
    for (const std::string& parameter : c.parameters)
      wide.emplace_back(parameter.begin(), parameter.end());
    EXPECT_EQ(platform::SplitArguments(std::wstring(line.begin(), line.end()).c_str()), wide)
        << c.line;
  }
}

}  // namespace
