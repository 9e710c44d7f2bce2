#include "archive/member_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows_names.h"

namespace {

using archive::CheckMemberName;
using archive::NameCheck;

bool PosixTakesPart(std::string_view) {
  return true;
}

bool AnyWindowsTakesPart(std::string_view part) {
  return platform::WindowsTakesPart(part, platform::NamesDeviceInSomeCodePage);
}

#ifdef _WIN32
constexpr bool kHostIsWindows = true;
#else
constexpr bool kHostIsWindows = false;
#endif

constexpr NameCheck W = NameCheck::kWritable;
constexpr NameCheck U = NameCheck::kUnsafe;
constexpr NameCheck L = NameCheck::kTooLong;

// What each platform makes of a name: both rule sets are checked on every build, and the
// build's own rules against its column.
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
    EXPECT_EQ(CheckMemberName(c.name), kHostIsWindows ? c.windows : c.posix) << c.name;
    EXPECT_EQ(CheckMemberName(c.name, PosixTakesPart), c.posix) << c.name;
    EXPECT_EQ(CheckMemberName(c.name, AnyWindowsTakesPart), c.windows) << c.name;
  }
}

TEST(CheckMemberName, LongNamesArePassedOverUnlessUnsafe) {
  const std::string longest(259, 'x');
  const std::string too_long(260, 'x');
  EXPECT_EQ(CheckMemberName(longest), W);
  EXPECT_EQ(CheckMemberName(too_long), L);
  EXPECT_EQ(CheckMemberName("..\\" + too_long), U);
  EXPECT_EQ(CheckMemberName("nul\\" + too_long), kHostIsWindows ? U : L);
  EXPECT_EQ(CheckMemberName("nul\\" + too_long, AnyWindowsTakesPart), U);
}

// Judged for a Windows whose code page is not known: any one character outside ASCII after
// COM or LPT may be a superscript digit there.
TEST(NamesDeviceInSomeCodePage, TakesEveryCodePagesSuperscripts) {
  const struct {
    const char* part;
    bool device;
  } rows[] = {
      {"COM\xB9", true},
      {"lpt\xB2.txt", true},
      {"COM\xC2\xB9", true},
      {"Com\xA9\xF6 .x", true},
      {"LPT\xE2\x81\xB9\x80", true},
      {"COM\xB9\xB9\xB9\xB9\xB9", false},
      {"COM\xB9x", false},
      {"COMx", false},
      {"CO\xB9", false},
      {"COM", false},
      {"COM0", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::NamesDeviceInSomeCodePage(row.part), row.device) << row.part;
  }
}

}  // namespace
