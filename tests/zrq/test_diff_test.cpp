// zrq test: each archive read whole and told in one line; zrq diff: members beside the
// files they would be written to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

// Each test puts archives and files into a fresh WorkFolder, runs zrq there and compares its exit
// status, standard output and standard error with exact text. Status 0 goes with an intact archive
// or equal files, 1 with damage, a difference or an unknown member, and 2 with an archive that is
// missing. The test rows cut or extend kWhole, whose 10 bytes are "hello" and "world".
const std::string kWhole = zrq::Build({{"a", "hello"}, {"d/b", "world"}});

TEST(ZrqTest, TellsEachArchiveIntactOrWhatIsWrong) {
  // Cutting 3 bytes off the end leaves "wo" of "world"; cutting at 12 leaves 4 bytes of the entry
  // that begins at byte 8.
  const struct {
    std::string bytes;
    int status;
    std::string out, err;
  } rows[] = {
      {kWhole, 0, "x.zrq: intact, 2 members, 10 bytes", ""},
      {zrq::Build({}), 0, "x.zrq: intact, 0 members, 0 bytes", ""},
      {kWhole.substr(0, kWhole.size() - 3), 1, "",
       "zrq: x.zrq: member 2 (d/b) is cut short: 3 of 5 bytes missing"},
      {kWhole.substr(0, 12), 1, "",
       "zrq: x.zrq: the directory is cut short: the file ends inside entry 1, which begins at "
       "byte 8"},
      {kWhole + "tail", 1, "", "zrq: x.zrq: 4 bytes after the last member"},
      {"not an archive", 1, "", "zrq: x.zrq: not a ZRQ archive"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.err);
    WorkFolder folder;
    folder.Put("x.zrq", row.bytes);
    const process::Result run = folder.Zrq({"test", "x.zrq"});
    EXPECT_EQ(run.status, row.status);
    // An empty row expects no output at all, not one blank line.
    EXPECT_EQ(run.out, row.out.empty() ? "" : Lines({row.out}));
    EXPECT_EQ(run.err, row.err.empty() ? "" : Lines({row.err}));
  }
}

// Each archive is told, the worst status counts, and a missing one is trouble.
TEST(ZrqTest, TellsEveryArchive) {
  WorkFolder folder;
  folder.Put("good.zrq", kWhole);
  folder.Put("bad.zrq", kWhole + "x");
  const process::Result run = folder.Zrq({"test", "good.zrq", "bad.zrq", "missing.zrq"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, Lines({"good.zrq: intact, 2 members, 10 bytes"}));
  EXPECT_EQ(run.err, Lines({"zrq: bad.zrq: 1 byte after the last member",
                            "zrq: missing.zrq: no such file"}));
}

TEST(ZrqDiff, TellsWhatDiffersIsMissingOrIsNoFile) {
  WorkFolder folder;
  // The last two names reach one file, so only the later member, "last", is compared with it.
  folder.Put("a.zrq", zrq::Build({{"same", "abc"},
                                  {"changed", "abcdef"},
                                  {"longer", "abc"},
                                  {"gone", "x"},
                                  {"folder", "y"},
                                  {"d/twice", "first"},
                                  {"d//twice", "last"}}));
  folder.MakeFolder("x/folder");
  folder.MakeFolder("x/d");
  folder.Put("x/same", "abc");
  // Bytes count from 0: "abc" agrees and X stands at 3.
  folder.Put("x/changed", "abcXef");
  // The member's 3 bytes all agree, so the sizes are told instead.
  folder.Put("x/longer", "abcd");
  folder.Put("x/d/twice", "last");
  process::Result run = folder.Zrq({"diff", "-C", "x", "a.zrq"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, Lines({"changed: differs from byte 3",
                            "longer: differs: its file holds 4 bytes, the member 3",
                            "gone: missing", "folder: not a plain file there"}));
  EXPECT_EQ(run.err, "");
  // "same" and everything under "d" match silently; the unknown name alone makes the status 1.
  run = folder.Zrq({"diff", "-C", "x", "a.zrq", "same", "d", "nothing"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Lines({"zrq: nothing: not in a.zrq"}));
  // The pattern drops changed, gone, longer and folder by their first letters, leaving only
  // members that match.
  run = folder.Zrq({"diff", "-C", "x", "--exclude", "[cglf]*", "a.zrq"});
  EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace
}  // namespace zrq_test
