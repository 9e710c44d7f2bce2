// The application manifest of each built program, read back from its resources where
// Windows looks for it when it starts the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "built_programs.h"

namespace {

using e2e::BuiltProgram;

// The manifest resource of the program at PATH: type RT_MANIFEST (24), name 1
// (CREATEPROCESS_MANIFEST_RESOURCE_ID). Empty when there is none.
std::string Manifest(const std::string& path) {
  const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    ADD_FAILURE() << "cannot open " << path << " (error " << GetLastError() << ")";
    return {};
  }
  std::string text;
  if (const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (const HGLOBAL loaded = LoadResource(module, found)) {
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return text;
}

class WindowsManifest : public testing::TestWithParam<BuiltProgram> {};

TEST_P(WindowsManifest, RunsAsInvokerOnEveryWindowsFromVista) {
  const std::string manifest = Manifest(GetParam().path);
  ASSERT_FALSE(manifest.empty()) << GetParam().path << " has no manifest";
  // Without it an unelevated run's writes to a protected folder are redirected elsewhere
  // instead of failing.
  EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"),
            std::string::npos)
      << manifest;
  const char* const kSupportedOs[] = {
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
  };
  for (const char* id : kSupportedOs) {
    EXPECT_NE(manifest.find("<supportedOS Id=\"" + std::string(id) + "\"/>"), std::string::npos)
        << id;
  }
  // Names stay bytes of the ANSI code page, paths within 259 characters.
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
  EXPECT_EQ(manifest.find("longPathAware"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsManifest, testing::ValuesIn(e2e::BuiltPrograms()),
                         e2e::ProgramName);

}  // namespace
