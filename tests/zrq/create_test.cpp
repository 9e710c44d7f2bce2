// zrq create: the archive's exact bytes, round trips through unzrq and zrq extract, and
// every refusal leaving the old archive as it was and nothing beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

using Tree = std::map<std::string, std::string>;

// Files of every kind of size: empty, small, and large enough for the system's own copy.
const std::vector<zrq::Member> kMembers = {
    {"a.txt", "abc"},
    {"with space.txt", "two words"},
    {"empty", ""},
    {"sub/big.bin", Bytes(100000, 1)},
};

void PutMembers(const WorkFolder& folder, const std::vector<zrq::Member>& members) {
  for (const zrq::Member& member : members) {
    const std::size_t slash = member.name.rfind('/');
    if (slash != std::string::npos) folder.MakeFolder(member.name.substr(0, slash));
    folder.Put(member.name, member.data);
  }
}

std::vector<std::string> Names(const std::vector<zrq::Member>& members) {
  std::vector<std::string> names;
  for (const zrq::Member& member : members) names.push_back(member.name);
  return names;
}

TEST(ZrqCreate, WritesTheArchiveOfTheFilesInTheOrderGiven) {
  WorkFolder folder;
  PutMembers(folder, kMembers);
  std::vector<std::string> args = {"create", "out.zrq"};
  for (const std::string& name : Names(kMembers)) args.push_back(name);
  const process::Result run = folder.Zrq(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.Read("out.zrq"), zrq::Build(kMembers));
  // Nothing beside the archive: no file left from writing it.
  EXPECT_EQ(folder.Tree().size(), kMembers.size() + 2);
}

// Names with bytes above 127 make the same trip in each platform's own tests, which can
// spell them as the platform does.
TEST(ZrqCreate, RoundTripsThroughUnzrqAndZrqExtract) {
  WorkFolder folder;
  folder.MakeFolder("in");
  std::vector<zrq::Member> members = kMembers;
  for (zrq::Member& member : members) member.name = "in/" + member.name;
  PutMembers(folder, members);
  std::vector<std::string> args = {"create", "out.zrq"};
  for (const std::string& name : Names(members)) args.push_back(name);
  const process::Result created = folder.Zrq(args);
  ASSERT_EQ(created.status, 0) << created.err;

  // unzrq makes no folders.
  folder.MakeFolder("u/in/sub");
  const process::Result unpacked = folder.Unzrq({"../out.zrq"}, "u");
  EXPECT_EQ(unpacked.status, 0) << unpacked.out << unpacked.err;
  folder.MakeFolder("x");
  const process::Result extracted = folder.Zrq({"extract", "-C", "x", "out.zrq"});
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  const Tree in = folder.Tree("in");
  EXPECT_EQ(folder.Tree("u/in"), in);
  EXPECT_EQ(folder.Tree("x/in"), in);
}

TEST(ZrqCreate, RecursesIntoFoldersSortedByName) {
  WorkFolder folder;
  PutMembers(folder, {{"t/b", "2"}, {"t/a/z", "1"}, {"t/c", "3"}, {"t/a/y", "0"}});
  folder.MakeFolder("t/empty");
  const process::Result run = folder.Zrq({"create", "-r", "out.zrq", "t/"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("out.zrq"),
            zrq::Build({{"t/a/y", "0"}, {"t/a/z", "1"}, {"t/b", "2"}, {"t/c", "3"}}));
}

TEST(ZrqCreate, ReadsNamesFromLists) {
  WorkFolder folder;
  PutMembers(folder, {{"a", "1"}, {"b c", "2"}, {"d", "3"}});
  folder.Put("lines", "a\nb c\n");
  folder.Put("zeros", std::string("b c\0a", 5));
  const struct {
    std::vector<std::string> args;
    std::vector<zrq::Member> members;
  } rows[] = {
      {{"-T", "lines", "out.zrq", "d"}, {{"a", "1"}, {"b c", "2"}, {"d", "3"}}},
      {{"out.zrq", "d", "-T", "zeros", "--null"}, {{"d", "3"}, {"b c", "2"}, {"a", "1"}}},
      // The runner's standard input is empty.
      {{"out.zrq", "-T", "-"}, {}},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"create"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.Read("out.zrq"), zrq::Build(row.members)) << row.args[1];
  }
}

// With --portable, what unzrq on either system would not make anew is refused.
TEST(ZrqCreate, RefusesWhatUnzrqCouldNotUnpackAndWritesNothing) {
  const std::string long_name(260, 'n');
  const struct {
    std::vector<std::string> inputs;
    std::string err;  // how the line begins
  } rows[] = {
      {{"a", "../w/a"}, "zrq: ../w/a: unzrq on POSIX would skip it: outside the folder"},
      {{"a", "./con.txt"}, "zrq: ./con.txt: unzrq on Windows would skip it"},
      {{"a", "x:y"}, "zrq: x:y: unzrq on POSIX would skip it: outside the folder"},
      {{"a", "ab:c"}, "zrq: ab:c: unzrq on Windows would skip it"},
      {{"a", "... /a"}, "zrq: ... /a: unzrq on Windows would skip it"},
      {{"a", long_name},
       "zrq: " + long_name + ": unzrq on POSIX would skip it: the name is too long"},
      {{"a", "-T", "empty-line"}, "zrq: : an empty name"},
      {{"a", "folder"}, "zrq: folder: a folder (-r takes what it holds)"},
      {{"a", "missing", "b"}, "zrq: missing: no such file"},
      {{"a", "out.zrq"}, "zrq: out.zrq: the archive itself cannot be a member"},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    PutMembers(folder, {{"a", "1"}, {"b", "2"}, {"out.zrq", "old"}, {"empty-line", "a\n\nb\n"}});
    folder.MakeFolder("folder");
    const Tree before = folder.Tree();
    std::vector<std::string> args = {"create", "--portable", "out.zrq"};
    args.insert(args.end(), row.inputs.begin(), row.inputs.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 1) << row.err;
    EXPECT_EQ(run.err.substr(0, row.err.size()), row.err);
    EXPECT_EQ(folder.Tree(), before) << row.err;
  }
}

// Names that would not come back as the files they were made from, on either system with
// --portable; every one is told in the one run, whichever step finds it.
TEST(ZrqCreate, NamesEveryRefusedFileInOneRunAndWritesNothing) {
  const std::string renamed =
      ": unzrq on Windows would write it under another name, without the dots and spaces "
      "that end a part";
  const struct {
    std::vector<std::string> inputs;
    std::string err;
  } rows[] = {
      {{"a", "b", "a"}, Lines({"zrq: a: given twice"})},
      {{"a", "b", "A"}, Lines({"zrq: A: the same file as a to Windows"})},
      {{"a", "./a"}, Lines({"zrq: ./a: the same file as a to POSIX"})},
      {{"a", "sub//b", "sub/b"}, Lines({"zrq: sub/b: the same file as sub//b to POSIX"})},
      // A file where another name needs a folder, and the other way round.
      {{"b", "B/x"}, Lines({"zrq: B/x: in a folder that is the file b to Windows"})},
      {{"sub/b", "SUB"}, Lines({"zrq: SUB: the folder of sub/b to Windows"})},
      {{"b.", "a", "sub/b /a"}, Lines({"zrq: b." + renamed, "zrq: sub/b /a" + renamed})},
      {{"a", "a.", "a "}, Lines({"zrq: a." + renamed, "zrq: a " + renamed})},
      {{"../w/a", "a", "missing", "a", "folder", "b", "B", "con"},
       Lines({"zrq: ../w/a: unzrq on POSIX would skip it: outside the folder",
              "zrq: con: unzrq on Windows would skip it: a part that Windows reads as a device, "
              "a stream or a folder of dots",
              "zrq: a: given twice", "zrq: B: the same file as b to Windows",
              "zrq: missing: no such file", "zrq: folder: a folder (-r takes what it holds)"})},
  };
  for (const auto& row : rows) {
    for (const char* archive : {"out.zrq", "-"}) {
      WorkFolder folder;
      PutMembers(folder, {{"a", "1"}, {"b", "2"}, {"sub/b", "3"}, {"out.zrq", "old"}});
      folder.MakeFolder("folder");
      const Tree before = folder.Tree();
      std::vector<std::string> args = {"create", "--portable", archive};
      args.insert(args.end(), row.inputs.begin(), row.inputs.end());
      const process::Result run = folder.Zrq(args);
      EXPECT_EQ(run.status, 1) << row.err;
      EXPECT_EQ(run.err, row.err);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(folder.Tree(), before) << row.err;
    }
  }
}

// "-" is standard output, which takes the archive as it would go to a file, bytes that a
// text stream would change included.
TEST(ZrqCreate, WritesTheSameBytesToStandardOutput) {
  WorkFolder folder;
  folder.MakeFolder("in");
  std::vector<zrq::Member> members = kMembers;
  members.push_back({"line ends",
                     "a\nb\r\nc\x1A"
                     "d\r"});
  for (zrq::Member& member : members) member.name = "in/" + member.name;
  PutMembers(folder, members);
  for (const bool recurse : {false, true}) {
    std::vector<std::string> args = {"create"};
    if (recurse) {
      args.insert(args.end(), {"-r", "-", "in"});
    } else {
      args.push_back("-");
      for (const std::string& name : Names(members)) args.push_back(name);
    }
    const process::Result piped = folder.Zrq(args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    args[recurse ? 2 : 1] = "out.zrq";
    ASSERT_EQ(folder.Zrq(args).status, 0);
    EXPECT_EQ(piped.out, folder.Read("out.zrq")) << recurse;
    if (!recurse) {
      EXPECT_EQ(piped.out, zrq::Build(members));
    }
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in", "out.zrq"}));
}

TEST(ZrqCreate, ABadCommandLineIsTrouble) {
  WorkFolder folder;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"create"},
                                             {"create", "out.zrq"},
                                             {"create", "-x", "out.zrq", "a"},
                                             {"create", "out.zrq", "-T"}}) {
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("(try 'zrq create --help')"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(folder.Tree().empty());
}

// --skip-refused leaves out what is refused, each told, and writes the rest: status 1.
TEST(ZrqCreate, SkipRefusedWritesTheRest) {
  for (const std::string command : {"create", "add"}) {
    WorkFolder folder;
    PutMembers(folder, {{"a", "1"}, {"b", "2"}});
    if (command == "add") folder.Put("out.zrq", zrq::Build({}));
    const process::Result run =
        folder.Zrq({command, "--skip-refused", "out.zrq", "a", "missing", "b", "a"});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err, Lines({"zrq: a: given twice", "zrq: missing: no such file"})) << command;
    EXPECT_EQ(folder.Read("out.zrq"), zrq::Build({{"a", "1"}, {"b", "2"}})) << command;
  }
}

// A file written whole before a later one is refused: the data after the room of the
// member left out moves up, in pieces larger than a buffer, and the file comes out as
// standard output's bytes, where every size went out first.
TEST(ZrqCreate, AMemberLeftOutMovesTheDataAfterItUp) {
  const std::vector<zrq::Member> files = {
      {"big", Bytes((3 << 20) + 7, 2)}, {"small", "s"}, {"big2", Bytes((2 << 20) + 1, 3)}};
  const struct {
    std::vector<std::string> inputs;
    std::vector<zrq::Member> members;
  } rows[] = {
      {{"missing", "big", "small"}, {files[0], files[1]}},
      {{"big", "missing", "big2", "small"}, {files[0], files[2], files[1]}},
      {{"small", "big", "big2", "missing"}, {files[1], files[0], files[2]}},
      {{"missing", "folder"}, {}},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    PutMembers(folder, files);
    folder.MakeFolder("folder");
    std::vector<std::string> args = {"create", "--skip-refused", "out.zrq"};
    args.insert(args.end(), row.inputs.begin(), row.inputs.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(folder.Read("out.zrq"), zrq::Build(row.members)) << row.inputs[0];
    args[2] = "-";
    EXPECT_EQ(folder.Zrq(args).out, zrq::Build(row.members)) << row.inputs[0];
    EXPECT_EQ(folder.Tree().size(), files.size() + 2) << "a file was left beside the archive";
  }
}

}  // namespace
}  // namespace zrq_test
