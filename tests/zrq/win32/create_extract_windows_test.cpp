// Names with characters outside ASCII, spelled in the process's ANSI code page as the
// program's names are, through zrq create, unzrq and zrq extract.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ansi_text.h"
#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

void PutAnsi(const std::string& path, const std::string& data) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadAnsi(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char bytes[64];
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  return std::string(bytes, got);
}

// The paths are joined here: the folder's own conversions do not keep the code page's bytes.
TEST(ZrqCreateWindows, RoundTripsNamesOutsideAscii) {
  std::string name;
  if (!ansi::FromWide(L"b\u00e9t\u00e9 caf\u00e9.txt", name)) {
    GTEST_SKIP() << "the ANSI code page cannot spell the name";
  }
  WorkFolder folder;
  folder.MakeFolder("in");
  PutAnsi(folder.Path("in") + "\\" + name, "accents");
  const process::Result run = folder.Zrq({"create", "out.zrq", "in\\" + name});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("out.zrq"), zrq::Build({{"in\\" + name, "accents"}}));
  folder.MakeFolder("u/in");
  EXPECT_EQ(folder.Unzrq({"..\\out.zrq"}, "u").status, 0);
  folder.MakeFolder("x");
  EXPECT_EQ(folder.Zrq({"extract", "-C", "x", "out.zrq"}).status, 0);
  EXPECT_EQ(ReadAnsi(folder.Path("u\\in") + "\\" + name), "accents");
  EXPECT_EQ(ReadAnsi(folder.Path("x\\in") + "\\" + name), "accents");
}

// '?' stands for a character that the code page cannot spell: a member so named could only
// reach a file of another name.
TEST(ZrqExtractWindows, WritesNoNameThatWindowsNeverHolds) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"?.txt", "1"}, {"b", "2"}}));
  const process::Result run = folder.Zrq({"extract", "a.zrq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zrq: ?.txt: Windows holds no '?' in a file name, not written\r\n");
  EXPECT_EQ(folder.Read("b"), "2");
  EXPECT_EQ(folder.Names().size(), 2u);
}

}  // namespace
}  // namespace zrq_test
