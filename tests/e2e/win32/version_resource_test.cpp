// The version resource of each built program, read back through version.dll as a file's
// Properties and PowerShell's VersionInfo read it, against the version CMake has.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "built_programs.h"

namespace {

using e2e::BuiltProgram;

class WindowsVersionResource : public testing::TestWithParam<BuiltProgram> {};

TEST_P(WindowsVersionResource, CarriesTheProjectVersion) {
  const std::string& path = GetParam().path;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_NE(size, 0u) << path << " has no version resource (error " << GetLastError() << ")";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const VS_FIXEDFILEINFO& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // "1.2.3" is 1,2,3,0: the numbers project() leaves out are 0.
  WORD number[4] = {};
  const int read =
      std::sscanf(UNZRQ_VERSION, "%hu.%hu.%hu.%hu", &number[0], &number[1], &number[2], &number[3]);
  ASSERT_GE(read, 1) << UNZRQ_VERSION;
  const DWORD high = MAKELONG(number[1], number[0]);
  const DWORD low = MAKELONG(number[3], number[2]);
  EXPECT_EQ(fixed.dwFileVersionMS, high);
  EXPECT_EQ(fixed.dwFileVersionLS, low);
  EXPECT_EQ(fixed.dwProductVersionMS, high);
  EXPECT_EQ(fixed.dwProductVersionLS, low);

  // The texts are looked up under the first language and code page Translation names, as
  // the readers do: a block under any other would show nothing.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_GE(length, 2 * sizeof(WORD));
  const WORD* translation = static_cast<const WORD*>(value);
  char block[32];
  std::snprintf(block, sizeof block, "\\StringFileInfo\\%04X%04X\\", translation[0],
                translation[1]);
  const auto text = [&](const std::string& name) -> std::string {
    void* found = nullptr;
    UINT chars = 0;
    if (!VerQueryValueA(info.data(), (block + name).c_str(), &found, &chars)) {
      return "(no " + name + ")";
    }
    return static_cast<const char*>(found);
  };
  EXPECT_EQ(text("FileVersion"), UNZRQ_VERSION);
  EXPECT_EQ(text("ProductVersion"), UNZRQ_VERSION);
  EXPECT_EQ(text("ProductName"), "unzrq");
  EXPECT_EQ(text("OriginalFilename"), GetParam().file);
  EXPECT_EQ(text("LegalCopyright"), UNZRQ_COPYRIGHT);
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsVersionResource, testing::ValuesIn(e2e::BuiltPrograms()),
                         e2e::ProgramName);

}  // namespace
