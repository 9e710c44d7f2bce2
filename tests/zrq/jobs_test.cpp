// zrq extract -j N: whatever the number of workers, a run writes, tells and ends as -j 1
// does, from a file and from a stream, whole, cut short or hostile.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "head_archives.h"
#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

using Tree = std::map<std::string, std::string>;

struct Row {
  std::string name;
  std::string archive;
  std::vector<std::string> options = {};
  Tree before = {};  // in the folder unpacked into
};

// The data of members before it, so that an archive can be cut inside member `index`.
std::size_t DataBefore(const std::vector<Member>& members, std::size_t index) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < index; ++i) length += members[i].data.size();
  return length;
}

std::vector<Member> Small(const std::string& prefix, int count) {
  std::vector<Member> members;
  for (int i = 0; i < count; ++i) {
    members.push_back({std::string(prefix).append(std::to_string(i)), Bytes(i % 300, i)});
  }
  return members;
}

// Small members, then a large one, then empty ones, which the end of the archive does not
// keep from being written: a run stopped at the large one leaves none of them.
std::vector<Member> EmptiesAfterALargeOne() {
  std::vector<Member> members = Small("s", 150);
  members.push_back({"large", Bytes(70000, 9)});
  for (int i = 0; i < 100; ++i) members.push_back({std::string("e").append(std::to_string(i)), ""});
  return members;
}

Tree Old(const std::string& prefix, int count) {
  Tree tree;
  for (int i = 0; i < count; ++i) tree[std::string(prefix).append(std::to_string(i))] = "old";
  return tree;
}

std::vector<Row> Rows() {
  std::vector<Member> folders;
  for (int i = 0; i < 300; ++i) {
    std::string name("d");
    name.append(std::to_string(i % 7)).append("/s").append(std::to_string(i % 3));
    folders.push_back({name.append("\\f").append(std::to_string(i)), Bytes(i % 50, i)});
  }
  folders.insert(folders.end(), {{"d1/s1/f1", "again"},
                                 {"./d2//s2/f2", "dots"},
                                 {"../up", "x"},
                                 {"d/", "folder"},
                                 {"", "none"},
                                 {"d3/s0/f3", "last"}});
  std::vector<Member> meeting = Small("m", 200);
  meeting.insert(meeting.end(), {{"a", "file"}, {"a/b", "under"}, {"c/d", "under"}, {"c", "file"}});
  std::vector<Member> mixed;
  for (int i = 0; i < 60; ++i) {
    mixed.push_back(
        {std::string("x").append(std::to_string(i)), Bytes(i % 2 == 0 ? 70000 + i : i, i)});
  }
  // More members than wait to be told at once, then a stop.
  std::vector<Member> window;
  for (int i = 0; i < 2500; ++i) {
    window.push_back({std::string("w").append(std::to_string(i)), i < 2300 ? "1" : ""});
  }
  window.insert(window.begin() + 2300, {"large", Bytes(70000, 3)});
  const std::vector<Member> empties = EmptiesAfterALargeOne();
  const std::string cut_at_large =
      Build(empties, {.data_length = DataBefore(empties, 150) + 50000});
  std::vector<Row> rows = {
      {.name = "many small members, told", .archive = Build(Small("m", 1000)), .options = {"-v"}},
      {.name = "folders, repeated and refused names", .archive = Build(folders), .options = {"-v"}},
      {.name = "files where folders are made", .archive = Build(meeting), .options = {"-v"}},
      {.name = "large and small members", .archive = Build(mixed), .options = {"-v"}},
      {.name = "cut inside a large member", .archive = cut_at_large, .options = {"-v"}},
      {.name = "cut inside a small member",
       .archive = Build(empties, {.data_length = DataBefore(empties, 80) + 100})},
      {.name = "old files after a cut",
       .archive = cut_at_large,
       .options = {"--overwrite", "-v"},
       .before = Old("e", 100)},
      {.name = "old files replaced",
       .archive = Build(Small("s", 200)),
       .options = {"--overwrite"},
       .before = Old("s", 100)},
      {.name = "old files kept",
       .archive = Build(Small("s", 200)),
       .options = {"--skip-existing", "-v"},
       .before = Old("s", 100)},
      {.name = "an old file stops the run",
       .archive = Build(Small("s", 50)),
       .before = Old("s4", 1)},
      {.name = "a window of members, then a cut",
       .archive = Build(window, {.data_length = 2300 + 1000})},
      {.name = "a directory cut short", .archive = Build(Small("s", 50), {.dir_size = 90})},
  };
  for (const HeadArchive& head : HeadArchives()) rows.push_back({head.what, head.bytes, {"-v"}});
  return rows;
}

// Made once: the cases are named after them.
const std::vector<Row>& AllRows() {
  static const std::vector<Row> rows = Rows();
  return rows;
}

// Runs `args` in a fresh folder that holds the row's archive and the folder x; from a
// stream, the archive comes through a pipe.
struct Ran {
  process::Result run;
  Tree tree;
};

Ran RunIn(const Row& row, const std::vector<std::string>& jobs, bool stream) {
  WorkFolder folder;
  folder.Put("a.zrq", row.archive);
  folder.MakeFolder("x");
  for (const auto& [path, data] : row.before) folder.Put("x/" + path, data);
  std::vector<std::string> args = {"extract", "-C", "x"};
  args.insert(args.end(), jobs.begin(), jobs.end());
  args.insert(args.end(), row.options.begin(), row.options.end());
  args.push_back(stream ? "-" : "a.zrq");
  process::Options options;
  options.cwd = folder.Path("");
  Ran ran;
#ifdef _WIN32
  options.input_file = folder.Path("a.zrq");
  options.input_through_pipe = stream;
#else
  if (stream) {
    // A shell lays the pipe.
    std::vector<std::string> shell = {"-c", "cat a.zrq | exec \"$0\" \"$@\"", ZRQ_EXE};
    shell.insert(shell.end(), args.begin(), args.end());
    ran.run = process::Run("/bin/sh", shell, options);
  }
#endif
  if (ran.run.status == -1) ran.run = process::Run(ZRQ_EXE, args, options);
  ran.tree = folder.Tree("x");
  return ran;
}

// Each row from a file and from a stream: a case of its own, as each runs zrq often.
class ZrqExtractJobs : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(ZrqExtractJobs, LeaveWhatOneWorkerLeaves) {
  const auto [index, stream] = GetParam();
#ifdef UNZRQ_EMULATED
  if (stream) GTEST_SKIP() << "the shell starts zrq without the emulator";
#endif
  const Row& row = AllRows()[index];
  const Ran one = RunIn(row, {"-j", "1"}, stream);
  for (const char* jobs : {"2", "8", "64"}) {
    SCOPED_TRACE(row.name + ", -j " + jobs);
    const Ran more = RunIn(row, {"-j", jobs}, stream);
    EXPECT_EQ(more.run.status, one.run.status);
    EXPECT_EQ(more.run.out, one.run.out);
    EXPECT_EQ(more.run.err, one.run.err);
    EXPECT_EQ(more.tree, one.tree);
  }
  // The default is one of them.
  SCOPED_TRACE(row.name + ", by default");
  const Ran standard = RunIn(row, {}, stream);
  EXPECT_EQ(standard.run.err, one.run.err);
  EXPECT_EQ(standard.tree, one.tree);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZrqExtractJobs,
                         testing::Combine(testing::Range(std::size_t{0}, AllRows().size()),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<std::size_t, bool>>& info) {
                           std::string name;
                           for (const char c : AllRows()[std::get<0>(info.param)].name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
                           }
                           return name.append(std::get<1>(info.param) ? "_Stream" : "_File");
                         });

}  // namespace
}  // namespace zrq_test
