// zrq cat: members' bytes on standard output, the same bytes unzrq writes to their files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_folder.h"

namespace zrq_test {
namespace {

// Multiplying by 7 gives a run that repeats every 256 bytes, so i / 65536 is added to shift it by
// one in each further 64 KiB. Byte 0 is 0 and byte 65536 is 1, so data taken from the wrong 64 KiB
// shows up as a difference.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 65536);
  return bytes;
}

// Two members share the name a.txt, with different bytes, so a row can tell which one cat picked.
// The data runs 3, 2, 65541 and 6 bytes, in that order, and CutShort counts on it.
const std::vector<Member> kMembers = {
    {"a.txt", "abc"}, {"b", "xy"}, {"big", Pattern(2 * 32768 + 5)}, {"a.txt", "second"}};

// A member that is missing or cut short does not end the run: b is still written after it and the
// status becomes 1. CutShort keeps 3 + 2 + 40000 bytes of data, so big has 40000 of its 65541 and
// 25541 are missing; the 40000 still go out.
TEST(ZrqCat, WritesTheNamedMembersInTheOrderGiven) {
  const struct {
    const char* name;
    zrq::Layout layout;
    std::vector<std::string> members;
    std::string out;
    int status;
    std::string err;
  } rows[] = {
      {"InOrder", {}, {"b", "big", "b"}, "xy" + Pattern(2 * 32768 + 5) + "xy", 0, ""},
      {"TheLastOfANameIsTheOneUnzrqLeaves", {}, {"a.txt"}, "second", 0, ""},
      {"ANameNotThere", {}, {"c", "b"}, "xy", 1, Lines({"zrq: c: not in a.zrq"})},
      {"CutShort",
       {.data_length = 3 + 2 + 40000},
       {"big", "b"},
       Pattern(40000) + "xy",
       1,
       Lines({"zrq: big: cut short: 25541 of 65541 bytes missing"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkFolder folder;
    folder.Put("a.zrq", Build(kMembers, row.layout));
    std::vector<std::string> args = {"cat", "a.zrq"};
    args.insert(args.end(), row.members.begin(), row.members.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, row.err);
  }
}

// Of the members whose names reach one file, the last, as unzrq leaves it there.
TEST(ZrqCat, NamesThatReachOneFileGiveTheLast) {
  // Each row asks with the first member's exact spelling, so a plain comparison of names would
  // give "first".
  const struct {
    const char* name;
    std::vector<Member> members;
    std::string asked;
  } rows[] = {
      {"Backslash", {{"a/b", "first"}, {"a\\b", "last"}}, "a/b"},
      {"DoubleSlash", {{"a//b", "first"}, {"a/b", "last"}}, "a//b"},
      {"DotPart", {{"s/x", "first"}, {"s/./x", "last"}}, "s/x"},
      {"DotSlash", {{"c", "first"}, {"./c", "last"}}, "c"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkFolder folder;
    folder.Put("a.zrq", Build(row.members));
    const process::Result run = folder.Zrq({"cat", "a.zrq", row.asked});
    EXPECT_EQ(run.out, "last");
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

// The directory size of 12 is expected to leave r out: the tree then holds a.zrq, p and q, which
// is the 3 checked at the end. That count also keeps the loop from passing with nothing compared.
TEST(ZrqCat, GivesTheBytesUnzrqWrites) {
  const std::string archive =
      Build({{"p", "1"}, {"q", Pattern(100000)}, {"r", ""}}, {.dir_size = 12});
  WorkFolder folder;
  folder.Put("a.zrq", archive);
  const process::Result run = folder.Unzrq({"a.zrq"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto files = folder.Tree();
  for (const auto& [name, data] : files) {
    if (name == "a.zrq") continue;
    EXPECT_EQ(folder.Zrq({"cat", "a.zrq", name}).out, data) << name;
  }
  EXPECT_EQ(files.size(), 3u);
}

// The command line is refused before the archive matters, so no work folder is made. Status 2 is
// for such trouble, 1 for a member that could not be given.
TEST(ZrqCat, NeedsAMember) {
  const process::Result run = Zrq({"cat", "a.zrq"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, Lines({"zrq: cat: too few operands (try 'zrq cat --help')"}));
}

}  // namespace
}  // namespace zrq_test
