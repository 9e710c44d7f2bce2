#include "archive/member_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using archive::CheckMemberName;
using archive::NameCheck;

struct NameCase {
  std::string name;
  NameCheck check;
};

TEST(CheckMemberName, KeepsMembersInsideTheCurrentFolder) {
  const NameCase cases[] = {
      {"a.txt", NameCheck::kWritable},
      {"", NameCheck::kWritable},
      {"sub\\x.dat", NameCheck::kWritable},
      {"sub/x.dat", NameCheck::kWritable},
      {"..x", NameCheck::kWritable},
      {"x..", NameCheck::kWritable},
      {"a/.../b", NameCheck::kWritable},
      {"./a", NameCheck::kWritable},
      {"\\x", NameCheck::kUnsafe},
      {"/x", NameCheck::kUnsafe},
      {"C:x", NameCheck::kUnsafe},
      {"::", NameCheck::kUnsafe},
      {"..", NameCheck::kUnsafe},
      {"..\\x", NameCheck::kUnsafe},
      {"../x", NameCheck::kUnsafe},
      {"a\\..\\b", NameCheck::kUnsafe},
      {"a/..", NameCheck::kUnsafe},
      {"a\\../b", NameCheck::kUnsafe},
      {std::string(259, 'n'), NameCheck::kWritable},
      {std::string(260, 'n'), NameCheck::kTooLong},
      {"../" + std::string(300, 'n'), NameCheck::kUnsafe},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(CheckMemberName(c.name), c.check) << c.name;
  }
}

}  // namespace
