// What the Windows build does to names and to the process, as Windows sees them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ansi_text.h"
#include "archive/member_name.h"
#include "platform/platform.h"
#include "platform/win32/wide_path.h"

namespace {

using archive::CheckMemberName;
using archive::NameCheck;

// The superscript digits one to three name ports, in whatever bytes the code page has for
// them; the tests of other code pages are in the Windows end-to-end suite.
TEST(WindowsDeviceNames, SuperscriptDigitsAsTheCodePageSpellsThem) {
  struct Row {
    const wchar_t* name;
    NameCheck check;
  };
  const Row rows[] = {
      {L"COM\u00B9", NameCheck::kUnsafe},    {L"com\u00B2.txt", NameCheck::kUnsafe},
      {L"LPT\u00B3 ", NameCheck::kUnsafe},   {L"sub\\lpt\u00B9.a.b", NameCheck::kUnsafe},
      {L"COM\u00B4", NameCheck::kWritable},  {L"LPT\u00BC", NameCheck::kWritable},
      {L"COM\u00B9x", NameCheck::kWritable}, {L"CO\u00B9", NameCheck::kWritable},
  };
  int spelt = 0;
  for (const Row& row : rows) {
    std::string name;
    if (!ansi::FromWide(row.name, name)) continue;
    ++spelt;
    EXPECT_EQ(CheckMemberName(name), row.check) << "code page " << GetACP() << ": " << name;
  }
  if (spelt == 0) GTEST_SKIP() << "code page " << GetACP() << " has no superscript digits";
}

// Georgian letters, which no ANSI code page spells.
TEST(WindowsNamesHandedUp, LeadBackToTheNameWindowsGave) {
  using platform::win32::AnsiName;
  using platform::win32::WidePath;
  EXPECT_EQ(AnsiName(L"plain.zrq"), "plain.zrq");
  EXPECT_EQ(WidePath("plain.zrq"), L"plain.zrq");
  // Never a look-alike: a-ogonek is its own bytes or '?', not "a".
  EXPECT_NE(AnsiName(L"\u0105"), "a");
  EXPECT_EQ(WidePath("not handed up ?"), L"not handed up ?");

  EXPECT_EQ(AnsiName(L"x\\\u10D0.zrq"), "x\\?.zrq");
  EXPECT_EQ(WidePath("x\\?.zrq"), L"x\\\u10D0.zrq");
  // The newest name of a spelling is the one it leads to, one spelled exactly too.
  EXPECT_EQ(AnsiName(L"x\\\u10D1.zrq"), "x\\?.zrq");
  EXPECT_EQ(WidePath("x\\?.zrq"), L"x\\\u10D1.zrq");
  EXPECT_EQ(AnsiName(L"x\\?.zrq"), "x\\?.zrq");
  EXPECT_EQ(WidePath("x\\?.zrq"), L"x\\?.zrq");
}

TEST(WindowsStart, AddsToTheErrorModeThatTheParentChose) {
  const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
  platform::Start(0, nullptr);
  const UINT mode = GetErrorMode();
  SetErrorMode(before);
  EXPECT_EQ(mode, SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace
