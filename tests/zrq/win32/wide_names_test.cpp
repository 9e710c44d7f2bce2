// zrq.exe reaches every file through its own wide name: an archive whose name the ANSI code
// page cannot spell is that file, never a look-alike.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "raw_command_line.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

// The ANSI functions would spell a-ogonek "a": the decoy.
TEST(ZrqWideNames, TheArchiveIsTheFileNamed) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"decoy", "!"}}));
  std::ofstream(fs::path(folder.Path("")) / L"\u0105.zrq", std::ios::binary)
      << Build({{"ogonek", "abc"}});
  process::Options options;
  options.cwd = folder.Path("");
  const struct {
    std::wstring tail;
    std::string out;
  } rows[] = {
      {L"list \u0105.zrq", Lines({"         3         19 ogonek"})},
      {L"cat \u0105.zrq ogonek", "abc"},
      {L"check --here \u0105.zrq",
       Lines({"write ogonek: 3 bytes",
              "summary: 1 written, 0 skipped, 0 replaced by a later member"})},
  };
  for (const auto& row : rows) {
    const process::Result run = process::RunCommandLine(ZRQ_EXE, L"zrq.exe " + row.tail, options);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
}  // namespace zrq_test
