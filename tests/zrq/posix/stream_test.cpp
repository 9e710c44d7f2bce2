// Archives read once through, from a pipe on standard input and from a FIFO: the same
// report as the same bytes in a file, wherever they are cut.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>

#include "head_archives.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

// Runs zrq on the same bytes as a named file, through a pipe and, in the first test, through a
// FIFO, and compares output, status and messages. Messages name the archive as it was given, so
// that name is replaced before they are compared. The later tests cover what a stream cannot do:
// return to data it has already passed. Each run goes through Shell, in a WorkFolder of its own
// test or row.
const std::vector<Member> kMembers = {{"a", Bytes(70000, 1)}, {"b", "bee"}, {"c", "sea"}};

// The pipes are laid by a shell, which starts zrq itself: not under the emulator that a
// program built for another CPU needs.
#ifdef UNZRQ_EMULATED
#define SKIP_WHEN_EMULATED() GTEST_SKIP() << "the shell starts zrq without the emulator"
#else
// GTEST_SKIP returns from the function it stands in, so this is a macro, used as the first
// statement of the test body; a helper function would skip only itself.
#define SKIP_WHEN_EMULATED()
#endif

// Runs the line with the folder as working directory, so archives go by short names such as a.zrq,
// and the messages hold those names rather than a full path.
process::Result Shell(const WorkFolder& folder, const std::string& line) {
  process::Options options;
  options.cwd = folder.Path("");
  return process::Run("/bin/sh", {"-c", line}, options);
}

TEST(ZrqStream, ReadsAsFromTheFileWhereverItIsCut) {
  SKIP_WHEN_EMULATED();
  const std::string whole = Build(kMembers);
  // The whole archive, then prefixes of it. The one of 40026 bytes ends inside the 70000 bytes of
  // a, and the last lacks a single byte.
  const std::size_t lengths[] = {whole.size(), 5, 12, 30, 26 + 40000, whole.size() - 1};
  const std::vector<std::string> commands[] = {
      {"list"}, {"list", "--json"}, {"check"}, {"cat", "@", "b", "c"}, {"cat", "@", "a"}};
  for (const std::size_t length : lengths) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0] + " of " + std::to_string(length) + " bytes");
      WorkFolder folder;
      folder.Put("a.zrq", whole.substr(0, length));
      ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
      std::string args;
      for (std::size_t i = 1; i < command.size(); ++i) args += " " + command[i];
      // Puts the archive where the command needs it: last, or at the "@" when the names of members
      // must follow it. {"cat", "@", "b", "c"} gives args " @ b c", which becomes "cat a.zrq b c";
      // {"list", "--json"} becomes "list --json a.zrq".
      const auto line = [&](const std::string& archive) {
        std::string text = std::string(ZRQ_EXE) + " " + command[0];
        text += command.size() > 1 && command[1] == "@"
                    ? " " + archive + std::regex_replace(args, std::regex("^ @"), "")
                    : args + " " + archive;
        return text;
      };
      const process::Result file = Shell(folder, line("a.zrq"));
      const process::Result piped = Shell(folder, "cat a.zrq | " + line("-"));
      // Opening a FIFO to write waits for a reader, so cat runs in the background; in the
      // foreground it would keep the shell from ever starting zrq. The status is that of zrq, the
      // last command, as it is for the pipe.
      const process::Result fifo = Shell(folder, "cat a.zrq > fifo & " + line("fifo"));
      EXPECT_EQ(piped.out, file.out);
      EXPECT_EQ(fifo.out, file.out);
      EXPECT_EQ(piped.status, file.status);
      EXPECT_EQ(fifo.status, file.status);
      EXPECT_EQ(std::regex_replace(piped.err, std::regex("standard input"), "a.zrq"), file.err);
      EXPECT_EQ(std::regex_replace(fifo.err, std::regex("fifo"), "a.zrq"), file.err);
    }
  }
}

// What extract leaves from a stream is what it leaves from the same bytes in a file.
TEST(ZrqStream, ExtractLeavesWhatItLeavesFromTheFile) {
  SKIP_WHEN_EMULATED();
  // The name a comes twice, so the later member has to replace the earlier, and one name has a
  // backslash in it.
  const std::string whole = Build({{"a", Bytes(70000, 2)}, {"sub\\b", "bee"}, {"a", "again"}});
  for (const std::size_t length :
       {whole.size(), std::size_t{9}, std::size_t{20}, whole.size() - 1}) {
    SCOPED_TRACE(length);
    WorkFolder folder;
    folder.Put("a.zrq", whole.substr(0, length));
    folder.MakeFolder("from-file");
    folder.MakeFolder("from-pipe");
    const std::string zrq = std::string(ZRQ_EXE) + " extract -C ";
    const process::Result file = Shell(folder, zrq + "from-file a.zrq");
    const process::Result piped = Shell(folder, "cat a.zrq | " + zrq + "from-pipe -");
    EXPECT_EQ(piped.status, file.status);
    EXPECT_EQ(std::regex_replace(piped.err, std::regex("standard input"), "a.zrq"), file.err);
    EXPECT_EQ(folder.Tree("from-pipe"), folder.Tree("from-file"));
  }
}

// Of members whose data lie in the header and directory a stream has read, it gives what the
// file gives; a member it has passed beyond those is reported, and the rest go on.
TEST(ZrqStream, GivesWhatTheFileGivesOfItsHead) {
  SKIP_WHEN_EMULATED();
  const std::string zrq = ZRQ_EXE;
  for (const HeadArchive& row : HeadArchives()) {
    SCOPED_TRACE(row.what);
    WorkFolder folder;
    folder.Put("a.zrq", row.bytes);
    for (const char* name : {"from-file", "from-pipe", "from-input", "alone"}) {
      folder.MakeFolder(name);
    }
    const process::Result file = Shell(folder, zrq + " extract -C from-file a.zrq");
    const process::Result piped = Shell(folder, "cat a.zrq | " + zrq + " extract -C from-pipe -");
    // Standard input is the file itself here, which can be sought in, so this run must match the
    // named file in every row, even where the pipe cannot.
    const process::Result input = Shell(folder, zrq + " extract -C from-input - < a.zrq");
    EXPECT_EQ(input.status, file.status);
    EXPECT_EQ(folder.Tree("from-input"), folder.Tree("from-file"));
    // What the pipe should give starts as what the file gave, and is changed below only if the row
    // names a member that the stream passes.
    auto tree = folder.Tree("from-file");
    int status = file.status;
    std::string err = std::regex_replace(file.err, std::regex("a\\.zrq"), "standard input");
    if (!row.extract_passed.empty()) {
      ASSERT_EQ(file.status, 0) << file.err;
      // Asked for by itself the member does come through the pipe; it is lost only when the others
      // are extracted with it.
      const process::Result alone =
          Shell(folder, "cat a.zrq | " + zrq + " extract -C alone - " + row.extract_passed);
      EXPECT_EQ(alone.status, 0) << alone.err;
      EXPECT_EQ(
          folder.Tree("alone"),
          (std::map<std::string, std::string>{{row.extract_passed, tree.at(row.extract_passed)}}));
      // Erased only now, since the check above takes the member's content from the same tree.
      tree.erase(row.extract_passed);
      status = 1;
      err = PassedLine(row.extract_passed, false);
    }
    EXPECT_EQ(piped.status, status);
    EXPECT_EQ(piped.err, err);
    EXPECT_EQ(folder.Tree("from-pipe"), tree);

    std::string names;
    std::string out;  // what the file gives of the members a stream can give
    for (const std::string& name : row.cat) {
      names += " " + name;
      // One run for each name, so that a passed member can be left out of the expected output
      // without touching the rest.
      if (name != row.cat_passed) out += Shell(folder, zrq + " cat a.zrq " + name).out;
    }
    const process::Result file_cat = Shell(folder, zrq + " cat a.zrq" + names);
    const process::Result piped_cat = Shell(folder, "cat a.zrq | " + zrq + " cat -" + names);
    if (row.cat_passed.empty()) {
      // With nothing passed, the single runs joined must equal one run for all the names; this
      // ties the last check, on the pipe, to the file.
      EXPECT_EQ(file_cat.out, out);
      EXPECT_EQ(piped_cat.status, file_cat.status);
      EXPECT_EQ(piped_cat.err,
                std::regex_replace(file_cat.err, std::regex("a\\.zrq"), "standard input"));
    } else {
      EXPECT_EQ(file_cat.status, 0) << file_cat.err;
      EXPECT_EQ(piped_cat.status, 1);
      EXPECT_EQ(piped_cat.err, PassedLine(row.cat_passed, true));
    }
    EXPECT_EQ(piped_cat.out, out);
  }
}

TEST(ZrqStream, CatCannotGoBack) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  folder.Put("a.zrq", Build(kMembers));
  // The archive holds a, b, c in that order. Reaching c means reading past b, so c is written and
  // b is then refused, with status 1.
  const process::Result run = Shell(folder, "cat a.zrq | " + std::string(ZRQ_EXE) + " cat - c b");
  EXPECT_EQ(run.out, "sea");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Lines({"zrq: b: stored before a member asked for earlier, and standard input "
                            "is read once through (ask in archive order)"}));
}

}  // namespace
}  // namespace zrq_test
