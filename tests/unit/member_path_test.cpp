#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "archive/disk_writer.h"

namespace {

using archive::PathName;

// How a member's name reads as a path below the folder it is written into.
TEST(SplitMemberPath, TakesPartsBetweenEitherSeparatorAndTellsFolderNames) {
  const struct {
    std::string_view name;
    PathName read;
    std::vector<std::string_view> parts;
  } rows[] = {
      {"c", PathName::kFile, {"c"}},
      {"./c", PathName::kFile, {"c"}},
      {"a//b", PathName::kFile, {"a", "b"}},
      {"a\\b", PathName::kFile, {"a", "b"}},
      {"s/./x", PathName::kFile, {"s", "x"}},
      {"d/", PathName::kFolder, {"d"}},
      {"b\\", PathName::kFolder, {"b"}},
      {"x/.", PathName::kFolder, {"x"}},
      {"", PathName::kNone, {}},
      {".", PathName::kNone, {}},
      {"./", PathName::kNone, {}},
  };
  std::vector<std::string_view> parts = {"left over"};
  for (const auto& row : rows) {
    EXPECT_EQ(archive::SplitMemberPath(row.name, parts), row.read) << row.name;
    EXPECT_EQ(parts, row.parts) << row.name;
  }
}

}  // namespace
