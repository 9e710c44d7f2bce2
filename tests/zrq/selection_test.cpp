// Members by name, folder or pattern, from the command line and from -T lists, less those
// --exclude names, alike for list, cat and extract; and files left out of create.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

using Tree = std::map<std::string, std::string>;

// Asks list, cat and extract for the same members and checks that they agree on names, bytes,
// files, status and messages; a last test does the same kind of check for what create leaves out.
// Each row builds a fresh folder from these members. They are chosen to clash: docs/a.txt comes
// twice, one name has a backslash for a separator, and lit[1] read as a pattern would match lit1.
const std::vector<zrq::Member> kMembers = {
    {"docs/a.txt", "A"}, {"docs\\sub/b.md", "B"}, {"lit[1]", "br"},     {"lit1", "one"},
    {"litter", "L"},     {"src/x.c", "X"},        {"docs/a.txt", "A2"},
};

TEST(ZrqSelection, ListCatAndExtractTakeTheSameMembers) {
  const struct {
    std::vector<std::string> asked;  // options and operands after the archive
    std::string list;                // the names zrq list shows, in order
    // A name stored twice is listed twice but written once, from its last member: docs gives BA2,
    // without the A of the first docs/a.txt.
    std::string cat;                 // what zrq cat writes
    Tree extracted;
    // Names that match nothing give 1 and a line each, while the members that were found are still
    // handled.
    int status = 0;
    std::string err = "";
  } rows[] = {
      {{"docs"},
       "docs/a.txt docs\\\\sub/b.md docs/a.txt",
       "BA2",
       {{"docs", "<folder>"},
        {"docs/a.txt", "A2"},
        {"docs/sub", "<folder>"},
        {"docs/sub/b.md", "B"}}},
      {{"docs/*.md"},
       "docs\\\\sub/b.md",
       "B",
       {{"docs", "<folder>"}, {"docs/sub", "<folder>"}, {"docs/sub/b.md", "B"}}},
      // A member's own name, pattern characters and all.
      {{"lit[1]"}, "lit[1]", "br", {{"lit[1]", "br"}}},
      {{"li?t*"}, "litter", "L", {{"litter", "L"}}},
      {{"*", "--exclude", "docs", "--exclude", "*.c"},
       "lit[1] lit1 litter",
       "broneL",
       {{"lit1", "one"}, {"lit[1]", "br"}, {"litter", "L"}}},
      {{"-T", "list", "src"},
       "litter src/x.c",
       "LX",
       {{"litter", "L"}, {"src", "<folder>"}, {"src/x.c", "X"}}},
      {{"nothing", "src/x.c", "no*"},
       "src/x.c",
       "X",
       {{"src", "<folder>"}, {"src/x.c", "X"}},
       1,
       Lines({"zrq: nothing: not in a.zrq", "zrq: no*: not in a.zrq"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.asked[0]);
    WorkFolder folder;
    folder.Put("a.zrq", zrq::Build(kMembers));
    folder.Put("list", "litter\n");
    folder.MakeFolder("x");
    // Builds the command from the archive and the row's arguments, for each of the three commands
    // alike.
    const auto run = [&](std::vector<std::string> args) {
      args.push_back("a.zrq");
      for (std::size_t i = 0; i < row.asked.size(); ++i) {
        const std::string& arg = row.asked[i];
        if (arg == "-T" || arg == "--exclude") {
          // The option and its value go in before the last argument so far. For -T list src that
          // is the archive, giving "-T list a.zrq src"; for * --exclude docs the pattern is
          // already there, giving "a.zrq --exclude docs *".
          args.insert(args.end() - 1, {arg, row.asked[++i]});
        } else {
          args.push_back(arg);
        }
      }
      return folder.Zrq(args);
    };
    process::Result listed = run({"list"});
    std::string names;
    for (std::size_t at = 0; at < listed.out.size();) {
      const std::size_t end = listed.out.find('\n', at);
      if (!names.empty()) names.push_back(' ');
      // Windows ends the line in CR LF.
      const std::size_t stop = end > at && listed.out[end - 1] == '\r' ? end - 1 : end;
      // The name follows two number columns of ten characters, each with a space after it, so it
      // starts at 22.
      names.append(listed.out, at + 22, stop - at - 22);
      at = end + 1;
    }
    EXPECT_EQ(names, row.list);
    EXPECT_EQ(listed.status, row.status);
    EXPECT_EQ(listed.err, row.err);
    const process::Result cat = run({"cat"});
    EXPECT_EQ(cat.out, row.cat);
    EXPECT_EQ(cat.status, row.status);
    EXPECT_EQ(cat.err, row.err);
    const process::Result extracted = run({"extract", "-C", "x"});
    EXPECT_EQ(folder.Tree("x"), row.extracted);
    EXPECT_EQ(extracted.status, row.status);
    EXPECT_EQ(extracted.err, row.err);
  }
}

TEST(ZrqSelection, CreateLeavesOutWhatExcludeNames) {
  WorkFolder folder;
  folder.MakeFolder("in/build");
  folder.MakeFolder("in/src");
  folder.Put("in/build/o", "o");
  folder.Put("in/src/a.c", "a");
  folder.Put("in/src/a.o", "ao");
  folder.Put("in/README", "r");
  // Each --exclude has its own work: in/build/o does not end in .o and goes only with its folder,
  // while in/src/a.o goes by the pattern.
  const process::Result run =
      folder.Zrq({"create", "-r", "--exclude", "in/build", "--exclude", "*.o", "out.zrq", "in"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Zrq({"list", "out.zrq"}).out,
            Lines({"         1         37 in/README", "         1         38 in/src/a.c"}));
}

}  // namespace
}  // namespace zrq_test
