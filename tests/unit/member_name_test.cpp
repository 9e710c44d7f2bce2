#include "archive/member_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

using archive::CheckMemberName;
using archive::NameCheck;

constexpr NameCheck W = NameCheck::kWritable;
constexpr NameCheck U = NameCheck::kUnsafe;
constexpr NameCheck L = NameCheck::kTooLong;

// What each platform makes of a name; the tests run on both.
struct NameCase {
  const char* name;
  NameCheck posix;
  NameCheck windows;
};

TEST(CheckMemberName, ConfinesToTheCurrentFolder) {
  const NameCase cases[] = {
      {"a.txt", W, W},
      {"", W, W},
      {"sub\\x.dat", W, W},
      {"sub/x.dat", W, W},
      {"./x", W, W},
      {"x..y", W, W},
      {"..x", W, W},
      {"x..", W, W},
      {"\\x", U, U},
      {"/x", U, U},
      {"C:x", U, U},
      {"a:b", U, U},
      {"::", U, U},
      {"..", U, U},
      {"..\\x", U, U},
      {"a/../b", U, U},
      {"a\\..", U, U},
      {"../x", U, U},
      {"a\\../b", U, U},
      // Windows drops trailing dots and spaces: these mean "." or "..".
      {"...", W, U},
      {"a/.../b", W, U},
      {".. ", W, U},
      {"... ", W, U},
      {" ", W, U},
      {"sub\\. .\\x", W, U},
      {"a. ", W, W},
      {". x", W, W},
      // Devices, in any folder and whatever follows their first dot.
      {"nul", W, U},
      {"NUL", W, U},
      {"sub\\Con.txt", W, U},
      {"COM1.dat", W, U},
      {"com9", W, U},
      {"LPT5.a.b", W, U},
      {"prn ", W, U},
      {"aux .txt", W, U},
      {"conin$", W, U},
      {"CONOUT$.x", W, U},
      {"sub/nul/x", W, U},
      {"COM0", W, W},
      {"COM10", W, W},
      {"LPT", W, W},
      {"nullify", W, W},
      {"xnul", W, W},
      {"con_", W, W},
      {" con", W, W},
      // Any colon on Windows: a device's end or a file's stream.
      {"NUL:", W, U},
      {"nul:.txt", W, U},
      {"COM1:", W, U},
      {"lpt1:.txt", W, U},
      {"sub\\con:", W, U},
      {"ab:s", W, U},
      {"ok::$DATA", W, U},
      {"x::$INDEX_ALLOCATION", U, U},
      {"sub/x:", W, U},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(CheckMemberName(c.name), platform::kWindowsNames ? c.windows : c.posix) << c.name;
  }
}

TEST(CheckMemberName, LongNamesArePassedOverUnlessUnsafe) {
  const std::string longest(259, 'x');
  const std::string too_long(260, 'x');
  EXPECT_EQ(CheckMemberName(longest), W);
  EXPECT_EQ(CheckMemberName(too_long), L);
  EXPECT_EQ(CheckMemberName("..\\" + too_long), U);
  EXPECT_EQ(CheckMemberName("nul\\" + too_long), platform::kWindowsNames ? U : L);
}

}  // namespace
