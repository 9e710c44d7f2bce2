// zrq.exe splits its command line by the rules most Windows programs follow: an empty
// argument counts, and a backslash escapes a double quote.
#include <gtest/gtest.h>

#include "raw_command_line.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

TEST(ZrqCommandLine, SplitsByTheUsualRules) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"say \"hi\"", "1"}, {"back\\", "2"}}));
  folder.Put("b.zrq", Build({{"m", "3"}}));
  folder.MakeFolder("d");
  process::Options options;
  options.cwd = folder.Path("");
  const struct {
    std::string tail;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {"cat a.zrq \"say \\\"hi\\\"\"", 0, "1", ""},
      {"cat a.zrq say\\\" x", 1, "", Lines({"zrq: say\": not in a.zrq", "zrq: x: not in a.zrq"})},
      {"cat a.zrq \"back\\\\\"", 0, "2", ""},
      {"cat a.zrq back\\", 0, "2", ""},
      {"extract -vC d\\ b.zrq", 0, Lines({"m"}), ""},
      {"extract -C \"\" b.zrq", 2, "",
       Lines({"zrq: extract: option '-C' names no folder: its value is empty (try 'zrq extract "
              "--help')"})},
  };
  for (const auto& row : rows) {
    const process::Result run = process::RunCommandLine(ZRQ_EXE, "zrq.exe " + row.tail, options);
    EXPECT_EQ(run.status, row.status) << row.tail;
    EXPECT_EQ(run.out, row.out) << row.tail;
    EXPECT_EQ(run.err, row.err) << row.tail;
  }
}

// A pipe tells its end as a broken pipe, once its writer is gone.
TEST(ZrqCommandLine, ReadsAListFromAPipe) {
  WorkFolder folder;
  folder.Put("a", "1");
  process::Options options;
  options.cwd = folder.Path("");
  std::string zrq = ZRQ_EXE;
  for (char& c : zrq) {
    if (c == '/') c = '\\';
  }
  if (zrq[0] == '\\') zrq = "Z:" + zrq;
  const process::Result run =
      process::RunCommandLine("C:\\windows\\system32\\cmd.exe",
                              "cmd /c \"echo a| " + zrq + " create -T - x.zrq\"", options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("x.zrq"), Build({{"a", "1"}}));
}

}  // namespace
}  // namespace zrq_test
