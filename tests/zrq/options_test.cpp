// The one grammar every command reads its command line by, and the statuses it ends with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

using Tree = std::map<std::string, std::string>;

// a.zrq holds the member m; the folder d is empty.
void Prepare(const WorkFolder& folder) {
  folder.Put("a.zrq", zrq::Build({{"m", "hi"}}));
  folder.MakeFolder("d");
}

// The hint that ends a usage error; command is the subcommand whose help it points to.
std::string Try(const std::string& command) {
  return " (try 'zrq " + command + " --help')";
}

// The message names '-j' even where the long form was typed: --jobs=4x is reported as option '-j'
// with '4x'.
std::string Jobs(const std::string& value) {
  return "zrq: extract: option '-j' takes a number of workers from 1 to 64, not '" + value + "'" +
         Try("extract");
}

TEST(ZrqOptions, EveryFormOfAnOptionMeansTheSame) {
  // In a cluster, flags come first and an option with a value takes the rest: -vCd is -v and -C d,
  // while -vC takes the next argument. Options may follow the operand, and "--" ends them. Flags
  // may be repeated, and so may -C as long as the value is the same; a different value is a usage
  // error, tested below. 1 and 64 are the ends of the range that --jobs accepts.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } rows[] = {
      {{"extract", "-Cd", "a.zrq"}, ""},
      {{"extract", "-C", "d", "a.zrq"}, ""},
      {{"extract", "--directory", "d", "a.zrq"}, ""},
      {{"extract", "--directory=d", "a.zrq"}, ""},
      {{"extract", "-vC", "d", "a.zrq"}, Lines({"m"})},
      {{"extract", "-vCd", "a.zrq"}, Lines({"m"})},
      {{"extract", "a.zrq", "--verbose", "-C", "d"}, Lines({"m"})},
      {{"extract", "-C", "d", "-Cd", "-v", "-v", "--", "a.zrq"}, Lines({"m"})},
      {{"extract", "--overwrite", "--overwrite", "-C", "d", "a.zrq"}, ""},
      {{"extract", "-j4", "-C", "d", "a.zrq"}, ""},
      {{"extract", "--jobs=2", "-Cd", "a.zrq"}, ""},
      {{"extract", "--jobs", "64", "-Cd", "a.zrq"}, ""},
      {{"extract", "-j", "1", "-vCd", "a.zrq"}, Lines({"m"})},
      {{"extract", "-vj8", "-Cd", "a.zrq"}, Lines({"m"})},
  };
  for (const auto& row : rows) {
    // Each row needs a fresh folder: an m left in d by the row before would make extract refuse to
    // write it again.
    WorkFolder folder;
    Prepare(folder);
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, 0) << row.args[1] << run.err;
    EXPECT_EQ(run.out, row.out) << row.args[1];
    EXPECT_EQ(run.err, "") << row.args[1];
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(folder.Tree("d"), (Tree{{"m", "hi"}})) << row.args[1];
  }
}

TEST(ZrqOptions, ListsAndFlagsTakeTheirLongAndClusteredForms) {
  // In -rT the T stands last, so it takes the next argument, "list", as its value; in -Tlist the
  // value is attached.
  const std::vector<std::vector<std::string>> rows = {
      {"create", "-rT", "list", "x.zrq"},
      {"create", "--recursive", "--files-from=list", "x.zrq"},
      {"create", "-r", "--files-from", "list", "--quiet", "x.zrq"},
      {"create", "x.zrq", "-Tlist", "-r"},
  };
  for (const auto& args : rows) {
    WorkFolder folder;
    folder.MakeFolder("in");
    folder.Put("in/f", "1");
    // The list names only the folder, so in/f gets into the archive only if both -r and the list
    // option took effect.
    folder.Put("list", "in\n");
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 0) << args[2] << run.err;
    EXPECT_EQ(folder.Read("x.zrq"), zrq::Build({{"in/f", "1"}})) << args[2];
  }
}

TEST(ZrqOptions, EveryUsageErrorIsWordedAlikeAndIsTrouble) {
  // An unknown or valueless option is named as typed, and alone when it came in a cluster: -vq
  // reports '-q'. A long name must be whole, so --verb does not stand for --verbose. What follows
  // -j is its value even if it begins with a dash, so "-1" is refused as a number, not as an
  // option. After "--", --json is an operand, the third, and check takes two at most. 0 and 65 lie
  // just outside the range for -j.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"extract", "-q", "a.zrq"}, "zrq: extract: unknown option '-q'" + Try("extract")},
      {{"extract", "-vq", "a.zrq"}, "zrq: extract: unknown option '-q'" + Try("extract")},
      {{"extract", "--verb", "a.zrq"}, "zrq: extract: unknown option '--verb'" + Try("extract")},
      {{"extract", "a.zrq", "-C"}, "zrq: extract: option '-C' needs a value" + Try("extract")},
      {{"extract", "a.zrq", "-vC"}, "zrq: extract: option '-C' needs a value" + Try("extract")},
      {{"extract", "a.zrq", "--directory"},
       "zrq: extract: option '--directory' needs a value" + Try("extract")},
      {{"extract", "--overwrite", "--skip-existing", "a.zrq"},
       "zrq: extract: options '--overwrite' and '--skip-existing' exclude each other" +
           Try("extract")},
      {{"extract", "-C", "d", "--directory=e", "a.zrq"},
       "zrq: extract: option '-C' given twice, as 'd' and as 'e'" + Try("extract")},
      {{"extract", "--verbose=yes", "a.zrq"},
       "zrq: extract: option '--verbose' takes no value" + Try("extract")},
      {{"extract", "-j", "0", "a.zrq"}, Jobs("0")},
      {{"extract", "-j65", "a.zrq"}, Jobs("65")},
      {{"extract", "--jobs=", "a.zrq"}, Jobs("")},
      {{"extract", "--jobs=4x", "a.zrq"}, Jobs("4x")},
      {{"extract", "-j", "-1", "a.zrq"}, Jobs("-1")},
      {{"extract", "-j", "99999999999", "a.zrq"}, Jobs("99999999999")},
      {{"extract", "a.zrq", "-j"}, "zrq: extract: option '-j' needs a value" + Try("extract")},
      {{"list", "--json=1", "a.zrq"}, "zrq: list: option '--json' takes no value" + Try("list")},
      {{"list", "-j", "a.zrq"}, "zrq: list: unknown option '-j'" + Try("list")},
      {{"check", "--", "a.zrq", "d", "--json"}, "zrq: check: too many operands" + Try("check")},
      {{"check", "--here", "a.zrq", "d"},
       "zrq: check: --here and a folder both name the folder" + Try("check")},
      {{"cat", "-x", "a.zrq", "m"}, "zrq: cat: unknown option '-x'" + Try("cat")},
      {{"create", "-r"}, "zrq: create: too few operands" + Try("create")},
      {{"create", "x.zrq", "-T"}, "zrq: create: option '-T' needs a value" + Try("create")},
      {{"create", "--null=0", "x.zrq", "a"},
       "zrq: create: option '--null' takes no value" + Try("create")},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    Prepare(folder);
    // Taken before the run and compared after it, to prove that a usage error leaves the folder
    // untouched: nothing extracted, no x.zrq begun.
    const Tree before = folder.Tree();
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, 2) << row.err;
    EXPECT_EQ(run.out, "") << row.err;
    EXPECT_EQ(run.err, Lines({row.err}));
    EXPECT_EQ(folder.Tree(), before) << row.err;
  }
}

TEST(ZrqOptions, HelpAnywhereAmongTheOptionsShowsTheCommandsUsage) {
  // Help wins over an error beside it: -q is unknown to extract, yet "-h -q" ends with status 0.
  // It also works after an operand, as in "list x --help".
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"extract", "-v", "--help"}, {"extract", "-h", "-q"}, {"list", "x", "--help"}}) {
    const process::Result run = Zrq(args);
    EXPECT_EQ(run.status, 0) << args[1];
    // rfind with position 0 can match only at the very start, so this tests a prefix, such as
    // "Usage: zrq list ".
    EXPECT_EQ(run.out.rfind("Usage: zrq " + args[0] + " ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// An empty argument is an argument: an operand, or the value of the option before it.
TEST(ZrqOptions, AnEmptyArgumentCounts) {
  // An empty folder name is trouble, status 2, whether it comes from -C or as check's operand. An
  // empty member or list name is looked up like any other and not found, status 1, which leaves
  // nothing between the two colons of the message.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // how it begins
  } rows[] = {
      {{"extract", "-C", "", "a.zrq"},
       2,
       "zrq: extract: option '-C' names no folder: its value is empty" + Try("extract")},
      {{"extract", "--directory=", "a.zrq"},
       2,
       "zrq: extract: option '-C' names no folder: its value is empty" + Try("extract")},
      {{"check", "a.zrq", ""}, 2, "zrq: check: the folder operand is empty" + Try("check")},
      {{"list", "a.zrq", ""}, 1, "zrq: : not in a.zrq"},
      {{"create", "-T", "", "x.zrq", "a.zrq"}, 1, "zrq: : no such "},
      {{"cat", "a.zrq", ""}, 1, "zrq: : not in a.zrq"},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    Prepare(folder);
    const Tree before = folder.Tree();
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, row.status) << row.err;
    // Compares only as many characters as the row gives, so a row may stop before the part of the
    // message it leaves open.
    EXPECT_EQ(run.err.substr(0, row.err.size()), row.err);
    EXPECT_EQ(folder.Tree(), before) << row.err;
  }
}

// 0 all well; 1 a member refused, skipped, cut short or not found; 2 trouble.
TEST(ZrqStatus, FollowsTheTableOfTheManualPage) {
  // What is missing decides the status: an archive or target folder that cannot be used is 2,
  // while a member, an input or a list that cannot be read is 1.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // how it begins
  } rows[] = {
      {{"list", "a.zrq"}, 0, ""},
      {{"extract", "-C", "d", "a.zrq"}, 0, ""},
      {{"cat", "a.zrq", "nothing"}, 1, "zrq: nothing: not in a.zrq"},
      {{"extract", "a.zrq"}, 1, "zrq: m: a file of that name exists"},
      {{"extract", "-C", "d", "unsafe.zrq"}, 1, "zrq: ../evil: outside the folder, not written"},
      {{"create", "x.zrq", "missing"}, 1, "zrq: missing: no such file"},
      {{"list", "missing.zrq"}, 2, "zrq: missing.zrq: no such file"},
      {{"list", "m"}, 2, "zrq: m: not a ZRQ archive"},
      {{"extract", "-C", "nowhere", "a.zrq"}, 2, "zrq: nowhere: no such folder"},
      {{"extract", "-C", "m", "a.zrq"}, 2, "zrq: m: not a folder"},
      {{"check", "a.zrq", "nowhere"}, 2, "zrq: nowhere: no such folder"},
      {{"check", "a.zrq", "m"}, 2, "zrq: m: not a folder"},
      {{"create", "d", "m"}, 2, "zrq: d: a folder, not an archive"},
      // Called what it is, not "permission denied".
      {{"list", "d"}, 2, "zrq: d: a folder, not a file"},
      {{"create", "-T", "d", "x.zrq"}, 1, "zrq: d: a folder, not a file"},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    Prepare(folder);
    // This one file serves several rows: it stands in the way of extracting m here, it is no
    // archive for list, and it is no folder for -C and check.
    folder.Put("m", "there");
    // One member is refused and one is fine; the refusal alone is enough for status 1.
    folder.Put("unsafe.zrq", zrq::Build({{"../evil", "x"}, {"ok", "y"}}));
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, row.status) << row.args[0] << " " << row.args[1] << run.err;
    // An empty err matches whatever was printed, so those rows test the status alone.
    EXPECT_EQ(run.err.substr(0, row.err.size()), row.err);
  }
}

// As tar does: an archive named outright is still refused.
TEST(ZrqCreate, PassesOverTheArchiveInsideTheFolderItPacks) {
  WorkFolder folder;
  folder.MakeFolder("d");
  folder.Put("d/f", "1");
  // The archive does not exist before the first run, so only the second finds it in d and says so.
  // Passing it over keeps the status at 0, and the contents stay the same.
  for (int run_number = 0; run_number < 2; ++run_number) {
    const process::Result run = folder.Zrq({"create", "-r", "d/out.zrq", "d"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              run_number == 0 ? "" : Lines({"zrq: d/out.zrq: the archive itself, passed over"}));
    EXPECT_EQ(folder.Read("d/out.zrq"), zrq::Build({{"d/f", "1"}}));
  }
  // Here the archive is an operand of its own, not something met while walking d, so the run ends
  // with status 1.
  const process::Result run = folder.Zrq({"create", "-r", "d/out.zrq", "d/f", "d/out.zrq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Lines({"zrq: d/out.zrq: the archive itself cannot be a member"}));
  EXPECT_EQ(folder.Read("d/out.zrq"), zrq::Build({{"d/f", "1"}}));
}

// Lists made by Windows tools end their lines in CR LF; --null lists keep every byte.
TEST(ZrqCreate, ReadsListsWithLinesEndingInCrLf) {
  // The CR must go before the name is looked up, or "a\r" would be sought instead of "a". The rows
  // also cover a last line without an end and a list that mixes LF with CR LF.
  const struct {
    std::string list;
    std::vector<zrq::Member> members;
  } rows[] = {
      {"a\r\nb\r\n", {{"a", "1"}, {"b", "2"}}},
      {"a\r\nb", {{"a", "1"}, {"b", "2"}}},
      {"a\nb\r\n", {{"a", "1"}, {"b", "2"}}},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    folder.Put("a", "1");
    folder.Put("b", "2");
    folder.Put("list", row.list);
    const process::Result run = folder.Zrq({"create", "-T", "list", "x.zrq"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.Read("x.zrq"), zrq::Build(row.members));
  }
}

}  // namespace
}  // namespace zrq_test
