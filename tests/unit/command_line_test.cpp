#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> parameters;
};

TEST(SplitCommandLine, FollowsTheQuotingRules) {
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

}  // namespace
