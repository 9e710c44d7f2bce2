// zrq add and zrq delete: an archive changed in its place, or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

TEST(ZrqAddDelete, ChangeTheArchiveInItsPlace) {
  const struct {
    std::vector<std::string> args;  // after the command's name, the archive a.zrq among them
    int status;
    std::vector<zrq::Member> after;  // the archive's members then
    std::string err = "";
  } rows[] = {
      {{"add", "a.zrq", "new"}, 0, {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}, {"new", "n"}}},
      // An added name takes the place of the members that reach its file.
      {{"add", "a.zrq", "d//b", "new"}, 0, {{"a", "1"}, {"d/c", "3"}, {"d//b", "B"}, {"new", "n"}}},
      {{"delete", "a.zrq", "a"}, 0, {{"d/b", "2"}, {"d/c", "3"}}},
      {{"delete", "a.zrq", "d"}, 0, {{"a", "1"}}},
      {{"delete", "a.zrq", "*c", "nothing"},
       1,
       {{"a", "1"}, {"d/b", "2"}},
       "zrq: nothing: not in a.zrq"},
      // Nothing is changed on a failure.
      {{"add", "a.zrq", "new", "missing"},
       1,
       {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}},
       "zrq: missing: no such file"},
      {{"add", "a.zrq", "a.zrq"},
       1,
       {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}},
       "zrq: a.zrq: the archive itself cannot be a member"},
#ifdef _WIN32
      {{"add", "a.zrq", "A"}, 0, {{"d/b", "2"}, {"d/c", "3"}, {"A", ""}}},
#else
      // A name that only the other system takes as a member's is noted, or refused.
      {{"add", "a.zrq", "A"},
       0,
       {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}, {"A", ""}},
       "zrq: A: on Windows, the same file as member a"},
      {{"add", "--portable", "a.zrq", "A"},
       1,
       {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}},
       "zrq: A: the same file as member a to Windows"},
#endif
      {{"delete", "-", "a"},
       2,
       {{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}},
       "zrq: delete: an archive on standard input cannot be changed in place (try 'zrq delete "
       "--help')"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args.back());
    WorkFolder folder;
    folder.Put("a.zrq", zrq::Build({{"a", "1"}, {"d/b", "2"}, {"d/c", "3"}}));
    folder.Put("new", "n");
    folder.MakeFolder("d");
    folder.Put("d/b", "B");
    folder.Put("A", "");
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, row.err.empty() ? "" : Lines({row.err}));
    EXPECT_EQ(folder.Read("a.zrq"), zrq::Build(row.after));
    std::vector<std::string> names = folder.Names();
    EXPECT_EQ(names.size(), 4u) << "a stray file is left";
  }
}

// A damaged archive is not rewritten: what it lacks would be lost for good.
TEST(ZrqAddDelete, LeaveADamagedArchiveAlone) {
  const std::string whole = zrq::Build({{"a", "12345"}, {"b", "678"}});
  for (const std::string& damaged : {whole.substr(0, whole.size() - 1), whole.substr(0, 10)}) {
    WorkFolder folder;
    folder.Put("a.zrq", damaged);
    folder.Put("new", "n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", "a.zrq", "new"}, {"delete", "a.zrq", "a"}}) {
      const process::Result run = folder.Zrq(args);
      EXPECT_EQ(run.status, 1) << args[0];
      EXPECT_NE(run.err.find("nothing is changed"), std::string::npos) << run.err;
      EXPECT_EQ(folder.Read("a.zrq"), damaged);
    }
  }
}

}  // namespace
}  // namespace zrq_test
