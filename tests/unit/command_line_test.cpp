#include "platform/command_line.h"

#include <gtest/gtest.h>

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
  }
}

}  // namespace
