// What only POSIX shows of zrq create and extract: links, FIFOs, files that grow, an
// interrupt, a full disk in a mount namespace, and sparse members of the largest sizes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "beside_unzrq.h"
#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

constexpr std::uint64_t kLargestMember = 0xFFFFFFFFull;

// A program built for another CPU starts only under the emulator, which the process runner
// puts before it and the tests that start it themselves do not.
#ifdef UNZRQ_EMULATED
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif
#define SKIP_WHEN_EMULATED() \
  if (kEmulated) GTEST_SKIP() << "started here without the emulator"

// A file of `size` bytes that takes no room, with `head` at its start and `tail` at its end.
void PutSparse(const std::string& path, std::uint64_t size, const std::string& head,
               const std::string& tail) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
            static_cast<ssize_t>(tail.size()));
  close(fd);
}

std::string ReadAt(const std::string& path, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  const int fd = open(path.c_str(), O_RDONLY);
  const ssize_t got = pread(fd, bytes.data(), length, static_cast<off_t>(offset));
  close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// Any byte but '/' and 0 makes a POSIX name; unzrq and zrq extract write them all back.
TEST(ZrqCreatePosix, RoundTripsNamesWithBytesAbove127) {
  WorkFolder folder;
  folder.MakeFolder("in/caf\xC3\xA9");
  const std::vector<zrq::Member> members = {{"in/caf\xC3\xA9/b\xE9t\xE9 \xFF\x80.txt", "1"},
                                            {"in/\x7F sp ace", "2"}};
  std::vector<std::string> args = {"create", "out.zrq"};
  for (const zrq::Member& member : members) {
    folder.Put(member.name, member.data);
    args.push_back(member.name);
  }
  const process::Result run = folder.Zrq(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("out.zrq"), zrq::Build(members));
  folder.MakeFolder("u/in/caf\xC3\xA9");
  EXPECT_EQ(folder.Unzrq({"../out.zrq"}, "u").status, 0);
  folder.MakeFolder("x");
  EXPECT_EQ(folder.Zrq({"extract", "-C", "x", "out.zrq"}).status, 0);
  EXPECT_EQ(folder.Tree("u/in"), folder.Tree("in"));
  EXPECT_EQ(folder.Tree("x/in"), folder.Tree("in"));
}

// POSIX files may have such names; unzrq on Windows could make none of them, and zrq
// extract there could only reach a look-alike: each is noted, and refused with --portable.
TEST(ZrqCreatePosix, NotesNamesThatWindowsNeverHolds) {
  for (const std::string name : {"a?b", "wild*", "tab\there", "pipe|", "\x01"}) {
    WorkFolder folder;
    folder.Put(name, "1");
    const Tree before = folder.Tree();
    process::Result run = folder.Zrq({"create", "--portable", "out.zrq", name});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(": unzrq could not write it: Windows holds no "), std::string::npos)
        << run.err;
    EXPECT_EQ(folder.Tree(), before) << name;
    run = folder.Zrq({"create", "out.zrq", name});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_NE(run.err.find(": on Windows, unzrq could not write it: "), std::string::npos);
    EXPECT_EQ(folder.Read("out.zrq"), zrq::Build({{name, "1"}}));
  }
}

// A copy of a real tree: names that differ only in case, that end in a dot, that hold a
// colon or a wildcard, links to nowhere and an empty folder. It is archived with notes,
// and comes back byte for byte through unzrq and zrq extract; with --portable it is
// refused, each name told.
TEST(ZrqCreatePosix, ArchivesATreeThatOnlyPosixHolds) {
  WorkFolder folder;
  const Tree files = {{"tree/xt_mark.h", "lower"}, {"tree/xt_MARK.h", "upper"},
                      {"tree/trail.", "dot"},      {"tree/ab:c", "colon"},
                      {"tree/what?", "question"},  {"tree/lit*", "star"},
                      {"tree/Case/f", "C"},        {"tree/case", "c"}};
  for (const auto& [path, data] : files) {
    folder.MakeFolder(fs::path(path).parent_path().string());
    folder.Put(path, data);
  }
  folder.MakeFolder("tree/empty");
  fs::create_symlink("nowhere", folder.Path("tree/dangling"));
  process::Result run = folder.Zrq({"create", "-r", "--portable", "out.zrq", "tree"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(folder.Path("out.zrq")));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 8) << run.err;
  run = folder.Zrq({"create", "-r", "out.zrq", "tree"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, Lines({"zrq: tree/ab:c: on Windows, unzrq would skip it: a part that "
                            "Windows reads as a device, a stream or a folder of dots",
                            "zrq: tree/dangling: a link that leads nowhere, passed over",
                            "zrq: tree/lit*: on Windows, unzrq could not write it: Windows "
                            "holds no '*' in a file name",
                            "zrq: tree/trail.: on Windows, unzrq would write it under another "
                            "name, without the dots and spaces that end a part",
                            "zrq: tree/what?: on Windows, unzrq could not write it: Windows "
                            "holds no '?' in a file name",
                            "zrq: 1 empty folder: passed over, as an archive holds files only",
                            "zrq: tree/case: on Windows, the folder of tree/Case/f",
                            "zrq: tree/xt_mark.h: on Windows, the same file as tree/xt_MARK.h"}));
  folder.MakeFolder("u/tree/Case");
  folder.MakeFolder("x");
  EXPECT_EQ(folder.Unzrq({"../out.zrq"}, "u").status, 0);
  EXPECT_EQ(folder.Zrq({"extract", "-C", "x", "out.zrq"}).status, 0);
  for (const std::string copy : {"u", "x"}) {
    for (const auto& [path, data] : files) EXPECT_EQ(folder.Read(copy + "/" + path), data) << path;
  }
}

// unzrq reads '\' as a folder separator, so "a\b" would come back as b in a folder a.
TEST(ZrqCreatePosix, RefusesABackslashInAFileName) {
  WorkFolder folder;
  folder.MakeFolder("t");
  for (const char* name : {"a\\b", "t/c\\", "ok"}) folder.Put(name, "1");
  const Tree before = folder.Tree();
  const process::Result run = folder.Zrq({"create", "-r", "out.zrq", "a\\b", "t", "ok"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zrq: a\\\\b: a '\\' in a POSIX file name, which unzrq reads as a folder separator\n"
            "zrq: t/c\\\\: a '\\' in a POSIX file name, which unzrq reads as a folder separator\n");
  EXPECT_EQ(folder.Tree(), before);
}

// No member carries the name of a folder that holds none.
TEST(ZrqCreatePosix, TakesEmptyFoldersOfAnyNameUnderR) {
  WorkFolder folder;
  for (const char* name : {"t", "t/con", "t/x.", "t/a\\b", "t/wild*", "t/x./y. "}) {
    folder.MakeFolder(name);
  }
  folder.Put("t/f", "1");
  const process::Result run = folder.Zrq({"create", "-r", "out.zrq", "t"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("out.zrq"), zrq::Build({{"t/f", "1"}}));
}

TEST(ZrqExtractPosix, NeverWritesThroughALink) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string err;
  } rows[] = {
      {"a\\b\\c.txt", {}, "zrq: a\\\\b\\\\c.txt: leads through the link a, not written\n"},
      {"a/c.txt", {"--overwrite"}, "zrq: a/c.txt: leads through the link a, not written\n"},
      {"l",
       {"--overwrite"},
       "zrq: l: a link is there, which is never written through, not written\n"},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    folder.MakeFolder("outside");
    folder.Put("outside/t", "kept");
    folder.MakeFolder("x");
    fs::create_directory_symlink("../outside", folder.Path("x/a"));
    fs::create_symlink("../outside/t", folder.Path("x/l"));
    folder.Put("a.zrq", zrq::Build({{row.name, "evil"}, {"ok", "1"}}));
    std::vector<std::string> args = {"extract", "-C", "x"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back("a.zrq");
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 1) << row.name;
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(folder.Tree("outside"), (Tree{{"t", "kept"}})) << row.name;
    EXPECT_EQ(folder.Read("x/ok"), "1");
  }
}

// unzrq writes through the link to the folder's other name; zrq refuses that member.
TEST(ZrqExtractPosix, ALinkInTheFolderIsNoWayToTheSameFile) {
  const BesideUnzrq row = {
      .name = "a link to a folder inside",
      .members = {{"real/f", "first"}, {"s/f", "last"}},
      .before = {{"real", "<folder>"}},
      .status = 1,
      .err = "zrq: s/f: leads through the link s, not written\n",
      .unlike_unzrq = {{"real/f", "first"}},
  };
  ExpectAsUnzrqLeaves(row, [](const WorkFolder& folder, const std::string& copy) {
    fs::create_directory_symlink("real", folder.Path(copy + "/s"));
  });
}

// A "." part after a file names a folder here: unzrq fails on it, zrq refuses it.
TEST(ZrqExtractPosix, RefusesADotPartAfterAFile) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"x/.", "1"}, {"f", "2"}, {"f/.", "3"}, {"ok", "4"}}));
  folder.MakeFolder("d");
  const process::Result run = folder.Zrq({"extract", "-C", "d", "a.zrq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zrq: x/.: ends in a \".\" part, so it names no file, not written\n"
            "zrq: f/.: ends in a \".\" part, so it names no file, not written\n");
  EXPECT_EQ(folder.Tree("d"), (Tree{{"f", "2"}, {"ok", "4"}}));
}

// zrq is held still once the large member's file is there, and the folder it goes into is
// swapped for a link to one outside: the next member still goes into the folder zrq holds,
// under its new name, and nothing outside, whatever the number of workers.
TEST(ZrqExtractPosix, AFolderSwappedForALinkMidRunLeadsNowhere) {
  SKIP_WHEN_EMULATED();
  for (const char* jobs : {"1", "2", "8"}) {
    SCOPED_TRACE(std::string("-j ").append(jobs));
    WorkFolder folder;
    constexpr std::uint32_t kBig = 200u << 20;
    const std::string head =
        zrq::Build({}, {.directory = zrq::Entry("a/big", kBig) + zrq::Entry("a/evil", 4)});
    PutSparse(folder.Path("a.zrq"), head.size() + kBig + 4, head, "evil");
    folder.MakeFolder("d");
    folder.MakeFolder("outside");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(folder.Path("").c_str()) != 0) _exit(127);
      execl(ZRQ_EXE, ZRQ_EXE, "extract", "-j", jobs, "-C", "d", "a.zrq",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    bool ended = false;
    while (!ended && !fs::exists(folder.Path("d/a/big")))
      ended = waitpid(child, &status, WNOHANG) == child;
    ASSERT_FALSE(ended) << "zrq ended before it wrote a/big: " << status;
    kill(child, SIGSTOP);
    EXPECT_FALSE(fs::exists(folder.Path("d/a/evil"))) << "held still too late";
    fs::rename(folder.Path("d/a"), folder.Path("d/a.real"));
    fs::create_directory_symlink(folder.Path("outside"), folder.Path("d/a"));
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(folder.Tree("outside"), Tree{});
    EXPECT_EQ(folder.Read("d/a.real/evil"), "evil");
    EXPECT_EQ(fs::file_size(folder.Path("d/a.real/big")), kBig);
  }
}

// zrq run as a user whom no right of root's covers: uid 65534 when the tests run as root,
// else the user running them. It owns the work folder's base, `owned` in it and the rest.
process::Result RunAsNobody(const WorkFolder& folder, const std::vector<std::string>& owned,
                            const std::vector<std::string>& args, const char* program = ZRQ_EXE) {
  if (geteuid() == 0) {
    const fs::path work = folder.Path("");
    for (const fs::path& path : {work.parent_path(), work}) {
      EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    }
    for (const std::string& path : owned) {
      EXPECT_EQ(chown(folder.Path(path).c_str(), 65534, 65534), 0) << path;
    }
  }
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(127);
    process::Options options;
    options.cwd = folder.Path("");
    const process::Result run = process::Run(program, args, options);
    const std::string report = std::to_string(run.status) + "\n" + std::to_string(run.out.size()) +
                               "\n" + run.out + run.err;
    const bool sent =
        write(pipe_ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(sent ? 0 : 127);
  }
  close(pipe_ends[1]);
  std::string report;
  char bytes[4096];
  for (ssize_t got; (got = read(pipe_ends[0], bytes, sizeof bytes)) > 0;) report.append(bytes, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  process::Result run;
  const std::size_t line_end = report.find('\n');
  const std::size_t size_end = report.find('\n', line_end + 1);
  if (size_end == std::string::npos) return run;
  run.status = std::stoi(report.substr(0, line_end));
  const std::size_t out = std::stoul(report.substr(line_end + 1, size_end - line_end - 1));
  run.out = report.substr(size_end + 1, out);
  run.err = report.substr(size_end + 1 + out);
  return run;
}

// A file that may be written but not read: unzrq opens a member's file for both, so it
// stops there, and check says so beforehand.
TEST(ZrqCheckPosix, ForetellsAFileThatMayNotBeRead) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"ok", "1"}, {"wo", "2"}}));
  folder.Put("wo", "old");
  ASSERT_EQ(chmod(folder.Path("wo").c_str(), 0200), 0);
  const process::Result check = RunAsNobody(folder, {"wo"}, {"check", "--here", "a.zrq"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, Lines({"write ok: 1 byte", "stop wo: permission denied (code 5)",
                              "summary: 1 written, 0 skipped, 0 replaced by a later member, the "
                              "run stops at member 2"}));
  const process::Result run = RunAsNobody(folder, {"wo"}, {"a.zrq"}, UNZRQ_EXE);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Dateizugriff verweigert"), std::string::npos) << run.err;
}

// A folder held open needs no more rights than a path through it: one that may be searched
// but not read takes its member; one that may not be written refuses it, and the rest go on.
TEST(ZrqExtractPosix, AFolderHeldNeedsTheRightsOfAPathThroughIt) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"search-only/f", "1"}, {"read-only/f", "2"}, {"ok", "3"}}));
  folder.MakeFolder("d/search-only");
  folder.MakeFolder("d/read-only");
  const std::vector<std::string> owned = {"d", "d/search-only", "d/read-only"};
  chmod(folder.Path("d/search-only").c_str(), 0311);
  chmod(folder.Path("d/read-only").c_str(), 0555);
  const process::Result run = RunAsNobody(folder, owned, {"extract", "-C", "d", "a.zrq"});
  chmod(folder.Path("d/search-only").c_str(), 0755);
  chmod(folder.Path("d/read-only").c_str(), 0755);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zrq: read-only/f: permission denied, not written\n");
  EXPECT_EQ(folder.Tree("d"), (Tree{{"search-only", "<folder>"},
                                    {"search-only/f", "1"},
                                    {"read-only", "<folder>"},
                                    {"ok", "3"}}));
}

TEST(ZrqExtractPosix, OverwriteMakesANewFileAndLeavesAHardLinkedOneAlone) {
  WorkFolder folder;
  folder.Put("outside", "kept");
  folder.MakeFolder("x");
  fs::create_hard_link(folder.Path("outside"), folder.Path("x/b"));
  folder.Put("a.zrq", zrq::Build({{"b", "new"}}));
  const process::Result run = folder.Zrq({"extract", "--overwrite", "-C", "x", "a.zrq"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("x/b"), "new");
  EXPECT_EQ(folder.Read("outside"), "kept");
}

TEST(ZrqCreatePosix, FollowsLinksAndRefusesOtherKindsOfFile) {
  WorkFolder folder;
  folder.MakeFolder("real");
  folder.Put("real/f", "data");
  fs::create_symlink("real/f", folder.Path("file-link"));
  fs::create_directory_symlink("real", folder.Path("folder-link"));
  process::Result run = folder.Zrq({"create", "-r", "out.zrq", "file-link", "folder-link"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("out.zrq"), zrq::Build({{"file-link", "data"}, {"folder-link/f", "data"}}));

  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0666), 0);
  fs::create_symlink("/proc/self/status", folder.Path("grows"));
  // Opens as a plain file, and its first read fails: a file unreadable half-way, even for root.
  fs::create_symlink("/proc/self/mem", folder.Path("unreadable"));
  const struct {
    const char* input;
    std::string err;
  } rows[] = {
      {"fifo", "zrq: fifo: not a regular file\n"},
      {"grows", "zrq: grows: it grew while it was read\n"},
      {"unreadable", "zrq: unreadable: input/output error\n"},
  };
  for (const auto& row : rows) {
    run = folder.Zrq({"create", "out.zrq", "file-link", row.input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(folder.Read("out.zrq"),
              zrq::Build({{"file-link", "data"}, {"folder-link/f", "data"}}));
  }
  EXPECT_EQ(folder.Tree().size(), 8u) << "a file was left beside the archive";
}

// zrq create out.zrq INPUTS ends with status 1 and `err`, the old out.zrq ("old") as it was
// and nothing but `names` in the folder.
void ExpectRefusedLeavingTheOld(const WorkFolder& folder, const std::vector<std::string>& inputs,
                                const std::string& err, const std::vector<std::string>& names) {
  std::vector<std::string> args = {"create", "out.zrq"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const process::Result run = folder.Zrq(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(folder.Read("out.zrq"), "old");
  EXPECT_EQ(folder.Names(), names);
}

// Read as it is opened, a file that fails on its read is told only where no file is
// refused, and only the first: looking at every file first told the refusals alone.
TEST(ZrqCreatePosix, RefusalsComeBeforeAFileThatFailsOnItsRead) {
  WorkFolder folder;
  folder.Put("a", "1");
  folder.Put("out.zrq", "old");
  fs::create_symlink("/proc/self/status", folder.Path("grows"));
  fs::create_symlink("/proc/self/mem", folder.Path("unreadable"));
  const struct {
    std::vector<std::string> inputs;
    std::string err;
  } rows[] = {
      {{"grows", "a", "missing"}, "zrq: missing: no such file\n"},
      {{"a", "unreadable", "missing", "out.zrq"},
       "zrq: missing: no such file\nzrq: out.zrq: the archive itself cannot be a member\n"},
      {{"unreadable", "a", "grows"}, "zrq: unreadable: input/output error\n"},
  };
  for (const auto& row : rows) {
    ExpectRefusedLeavingTheOld(folder, row.inputs, row.err,
                               {"a", "grows", "out.zrq", "unreadable"});
  }
}

// Two links back up would give 2^n names n levels down; each is refused once instead.
TEST(ZrqCreatePosix, RefusesLinksBackIntoTheFoldersOnTheWay) {
  WorkFolder folder;
  folder.MakeFolder("t/in");
  folder.Put("t/in/f", "1");
  fs::create_directory_symlink(".", folder.Path("t/in/here"));
  fs::create_directory_symlink("..", folder.Path("t/in/up"));
  fs::create_directory_symlink("in", folder.Path("t/side"));
  const Tree before = folder.Tree();
  const process::Result run = folder.Zrq({"create", "-r", "out.zrq", "t"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zrq: t/in/here: a link back to a folder that holds it\n"
            "zrq: t/in/up: a link back to a folder that holds it\n"
            "zrq: t/side/here: a link back to a folder that holds it\n"
            "zrq: t/side/up: a link back to a folder that holds it\n");
  EXPECT_EQ(folder.Tree(), before);
}

// As uid 65534, whom the mode keeps out, where root reads every file.
TEST(ZrqCreatePosix, AnUnreadableFileLeavesTheOldArchive) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  folder.Put("a", "1");
  folder.Put("locked", "2");
  folder.Put("out.zrq", "old");
  chmod(folder.Path("locked").c_str(), 0);
  chmod(folder.Path("").c_str(), 0777);
  std::vector<std::string> args = {ZRQ_EXE, "create", "out.zrq", "a", "locked"};
  if (geteuid() == 0) {
    args.insert(args.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  process::Options options;
  options.cwd = folder.Path("");
  const process::Result run = process::Run(args[0], {args.begin() + 1, args.end()}, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zrq: locked: permission denied\n");
  EXPECT_EQ(folder.Read("out.zrq"), "old");
  EXPECT_EQ(folder.Tree().size(), 3u);
}

// Sent while a large sparse member is being copied: the new file goes, the old archive stays.
TEST(ZrqCreatePosix, AnInterruptLeavesTheOldArchiveAndNoStrayFile) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  PutSparse(folder.Path("big"), kLargestMember, "head", "tail");
  folder.Put("out.zrq", "old");
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(folder.Path("").c_str()) != 0) _exit(127);
      execl(ZRQ_EXE, ZRQ_EXE, "create", "out.zrq", "big", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Until the new file has some of the member's data.
    bool started = false;
    for (int wait = 0; wait < 2000 && !started; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (const auto& entry : fs::directory_iterator(folder.Path(""))) {
        if (entry.path().extension() == ".tmp" && fs::file_size(entry.path()) > (1u << 20)) {
          started = true;
        }
      }
    }
    EXPECT_TRUE(started);
    kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(folder.Read("out.zrq"), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big", "out.zrq"}));
  }
}

// Sent while a large member is being written, at two points of it: the member's file goes,
// and with --overwrite the temporary file goes and the old file stays as it was.
TEST(ZrqExtractPosix, AnInterruptRemovesTheMemberBeingWritten) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  const std::string head = zrq::Build({}, {.directory = zrq::Entry("big", kLargestMember)});
  PutSparse(folder.Path("a.zrq"), head.size() + kLargestMember, head, "tail");
  for (const bool overwrite : {false, true}) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      for (const std::uintmax_t point : {std::uintmax_t{1} << 20, std::uintmax_t{150} << 20}) {
        SCOPED_TRACE(std::to_string(signal_number) + (overwrite ? " --overwrite " : " ") +
                     std::to_string(point));
        fs::remove_all(folder.Path("d"));
        folder.MakeFolder("d");
        if (overwrite) folder.Put("d/big", "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          if (chdir(folder.Path("").c_str()) != 0) _exit(127);
          execl(ZRQ_EXE, ZRQ_EXE, "extract", "--quiet", overwrite ? "--overwrite" : "--quiet", "-C",
                "d", "a.zrq", static_cast<char*>(nullptr));
          _exit(127);
        }
        bool reached = false;
        for (int wait = 0; wait < 4000 && !reached; ++wait) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          std::error_code error;
          for (const auto& entry : fs::directory_iterator(folder.Path("d"), error)) {
            if (entry.file_size(error) >= point) reached = true;
          }
        }
        EXPECT_TRUE(reached);
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(folder.Tree("d"), (overwrite ? Tree{{"big", "old"}} : Tree{}));
      }
    }
  }
}

// Only the innermost folder stays open: a name of 129 folders, all a path can hold, needs a
// handful of handles.
TEST(ZrqExtractPosix, ADeepNameNeedsFewOpenFiles) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  std::string deep;
  for (int level = 0; level < 129; ++level) deep += "a/";
  deep += "f";
  ASSERT_EQ(deep.size(), 259u);
  const std::string beside = deep.substr(0, deep.size() - 1) + "h";
  folder.Put("a.zrq", zrq::Build({{deep, "deep"}, {"a/a/g", "g"}, {beside, "again"}}));
  folder.MakeFolder("x");
  process::Options options;
  options.cwd = folder.Path("");
  const process::Result run = process::Run(
      "/bin/sh", {"-c", "ulimit -n 64 && exec \"$0\" extract -C x a.zrq", ZRQ_EXE}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("x/" + deep), "deep");
  EXPECT_EQ(folder.Read("x/a/a/g"), "g");
  EXPECT_EQ(folder.Read("x/" + beside), "again");
}

// A file system out of files, or out of room for the new file of --overwrite: the run stops
// there with status 2, says what stays, and leaves no stray file, with any number of
// workers.
TEST(ZrqExtractPosix, AFullDiskStopsTheRun) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  std::vector<zrq::Member> many;
  for (int i = 0; i < 40; ++i)
    many.push_back({std::string("m").append(std::to_string(100 + i)), "1"});
  folder.Put("many.zrq", zrq::Build(many));
  folder.Put("big.zrq", zrq::Build({{"f", Bytes(1 << 20, 5)}}));
  folder.MakeFolder("small");
  const struct {
    std::string mount;
    std::string before;
    std::string args;
    std::string shown;  // the line told, and what the folder then holds
  } rows[] = {
      // Where the files run out depends on the system; the members before are there.
      {"nr_inodes=8", "", "many.zrq", "zrq: m1..: disk full, not written\nstatus 2\n"},
      {"size=64k", "printf old > small/f", "--overwrite big.zrq",
       "zrq: f: disk full; the old file is kept\nstatus 2\nf\nold"},
      {"size=64k", "", "big.zrq", "zrq: f: disk full; its file is removed\nstatus 2\n"},
  };
  for (const auto& row : rows) {
    for (const std::string jobs : {"-j 1 ", "-j 8 "}) {
      SCOPED_TRACE(jobs + row.args);
      // The mount's options, what is there before, and zrq's operands.
      const char* const script =
          "mount -t tmpfs -o \"$1\" zrq-test small || exit 99; eval \"$2\"; "
          "\"$0\" extract -C small $3 2>&1; echo \"status $?\"; "
          "ls -A small | grep -v '^m1[0-9][0-9]$'; cat small/f 2>/dev/null";
      process::Options options;
      options.cwd = folder.Path("");
      const process::Result run = process::Run(
          "/usr/bin/unshare",
          {"-rm", "/bin/sh", "-c", script, ZRQ_EXE, row.mount, row.before, jobs + row.args},
          options);
      if (run.status == 99) GTEST_SKIP() << "no mount namespace here: " << run.out;
      EXPECT_TRUE(std::regex_match(run.out, std::regex(row.shown))) << run.out;
    }
  }
}

// An archive changed through a link to it: the link stays, the file it leads to is the new
// archive, with the old one's permissions.
TEST(ZrqAddPosix, KeepsTheLinkAndThePermissions) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"a", "1"}}));
  folder.Put("new", "n");
  ASSERT_EQ(chmod(folder.Path("a.zrq").c_str(), 0640), 0);
  fs::create_symlink("a.zrq", folder.Path("link"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add", "link", "new"}, {"delete", "link", "a"}}) {
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.Path("link")));
    struct stat status;
    ASSERT_EQ(stat(folder.Path("a.zrq").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
  }
  EXPECT_EQ(folder.Read("a.zrq"), zrq::Build({{"new", "n"}}));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.zrq", "link", "new"}));
}

// What a run writes to standard error when that is a terminal.
std::string StandardErrorOnTerminal(const WorkFolder& folder,
                                    const std::vector<std::string>& args) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    const int terminal = open(slave.c_str(), O_RDWR | O_NOCTTY);
    const int null = open("/dev/null", O_RDWR);
    if (terminal < 0 || null < 0 || chdir(folder.Path("").c_str()) != 0) _exit(127);
    dup2(null, STDOUT_FILENO);
    dup2(terminal, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(ZRQ_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ZRQ_EXE, argv.data());
    _exit(127);
  }
  std::string text;
  char bytes[4096];
  // The terminal's end reads nothing more once the program has ended.
  for (ssize_t got; (got = read(master, bytes, sizeof bytes)) > 0;) text.append(bytes, got);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return text;
}

// The member takes seconds to copy, so the line shows within it, with the bytes' total, and
// is cleared at the end.
TEST(ZrqCreatePosix, ShowsProgressOnATerminalUnlessQuiet) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  PutSparse(folder.Path("big"), kLargestMember, "head", "tail");
  const std::string shown = StandardErrorOnTerminal(folder, {"create", "out.zrq", "big"});
  EXPECT_EQ(shown.rfind("\rzrq: 0 of 1 members, ", 0), 0u) << shown;
  // The sizes are looked at first, so the total is known.
  EXPECT_NE(shown.find(" of 4096.0 MiB"), std::string::npos) << shown;
  const std::size_t last = shown.rfind('\r', shown.size() - 2);
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(shown.substr(last + 1).find_first_not_of(' '), shown.size() - last - 2) << shown;
  EXPECT_EQ(shown.back(), '\r');
  fs::remove(folder.Path("out.zrq"));
  EXPECT_EQ(StandardErrorOnTerminal(folder, {"create", "--quiet", "out.zrq", "big"}), "");
}

// A 64 KiB tmpfs of its own, mounted in a user and mount namespace.
TEST(ZrqCreatePosix, AFullDiskLeavesTheOldArchiveAndNoStrayFile) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  folder.Put("big", Bytes(1 << 20, 3));
  folder.MakeFolder("small");
  const std::string script =
      "mount -t tmpfs -o size=64k zrq-test small || exit 99; printf old > small/out.zrq; "
      "\"$0\" create small/out.zrq big; echo \"status $?\"; ls -A small; cat small/out.zrq";
  process::Options options;
  options.cwd = folder.Path("");
  const process::Result run =
      process::Run("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", script, ZRQ_EXE}, options);
  if (run.status != 0) GTEST_SKIP() << "no mount namespace here: " << run.err;
  EXPECT_EQ(run.err, "zrq: small/out.zrq: disk full\n");
  EXPECT_EQ(run.out, "status 2\nout.zrq\nold");
}

TEST(ZrqCreatePosix, RefusesAMemberOf4GiBAndOffsetsPast32Bits) {
  WorkFolder folder;
  PutSparse(folder.Path("4GiB"), kLargestMember + 1, "h", "t");
  PutSparse(folder.Path("largest"), kLargestMember - 10, "h", "t");
  folder.Put("a", "1");
  folder.Put("out.zrq", "old");
  const struct {
    std::vector<std::string> inputs;
    std::string err;
  } rows[] = {
      {{"a", "4GiB"}, "zrq: 4GiB: 4 GiB or more, more than a member can hold\n"},
      // The offset of the member after it would be 8 + 18 + 4294967285 = 2^32 + 15.
      {{"largest", "a"},
       "zrq: a: the archive would pass 4 GiB before this member, past its 32-bit offsets\n"},
  };
  for (const auto& row : rows) {
    ExpectRefusedLeavingTheOld(folder, row.inputs, row.err, {"4GiB", "a", "largest", "out.zrq"});
  }
}

// Standard output takes the directory before any data, so the sizes come first: a set of
// files past 4 GiB is refused before any is read (a read of "unreadable" would fail), and
// a file that then grows leaves a part of an archive behind.
TEST(ZrqCreatePosix, StandardOutputTakesTheSizesLookedAtFirst) {
  WorkFolder folder;
  PutSparse(folder.Path("largest"), kLargestMember - 10, "h", "t");
  folder.Put("a", "1");
  fs::create_symlink("/proc/self/mem", folder.Path("unreadable"));
  fs::create_symlink("/proc/self/status", folder.Path("grows"));
  const std::string whole = zrq::Build({{"a", "1"}, {"grows", ""}});
  const struct {
    std::vector<std::string> inputs;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {{"unreadable", "largest", "a"},
       1,
       "",
       "zrq: a: the archive would pass 4 GiB before this member, past its 32-bit offsets\n"},
      // /proc gives its files the size 0; the header and the directory have gone out.
      {{"a", "grows"},
       2,
       whole.substr(0, whole.size() - 1),
       "zrq: grows: it grew while it was read\n"
       "zrq: standard output: what went out is not a whole archive\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"create", "-"};
    args.insert(args.end(), row.inputs.begin(), row.inputs.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "grows", "largest", "unreadable"}));
}

// Changed once the directory has gone out: a first member larger than the pipe holds keeps
// zrq from reaching the second before the change, as the test reads no more meanwhile.
TEST(ZrqCreatePosix, AFileChangedAfterTheLookLeavesAPartOfAnArchive) {
  const struct {
    std::uintmax_t size;  // of "small" once changed
    std::string err;
  } rows[] = {
      {2, "zrq: small: it shrank while it was read\n"},
      {9, "zrq: small: it grew while it was read\n"},
  };
  for (const auto& row : rows) {
    WorkFolder folder;
    const std::vector<zrq::Member> members = {{"big", Bytes(4 << 20, 5)}, {"small", "12345"}};
    for (const zrq::Member& member : members) folder.Put(member.name, member.data);
    process::Options options;
    options.cwd = folder.Path("");
    options.act_on = "VXBG";
    options.act = [&] { fs::resize_file(folder.Path("small"), row.size); };
    const process::Result run = process::Run(ZRQ_EXE, {"create", "-", "big", "small"}, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, row.err + "zrq: standard output: what went out is not a whole archive\n");
    const std::string whole = zrq::Build(members);
    EXPECT_LT(run.out.size(), whole.size());
    EXPECT_EQ(run.out, whole.substr(0, run.out.size()));
  }
}

// As tar and gzip: the bytes would only garble the screen.
TEST(ZrqCreatePosix, RefusesToWriteAnArchiveToATerminal) {
  WorkFolder folder;
  folder.Put("a", "1");
  process::Options options;
  options.cwd = folder.Path("");
  options.stdout_to = process::Stdout::kTerminal;
  const process::Result run = process::Run(ZRQ_EXE, {"create", "-", "a"}, options);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zrq: standard output: a terminal, which zrq writes no archive to\n");
}

// Standard output sent to a file among the inputs, and a file that uid 65534 may not read:
// both refused before any byte goes out, and a named archive left as it was.
TEST(ZrqCreatePosix, StandardOutputRefusesItselfAndUnreadableFilesFirst) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  folder.Put("a", "1");
  folder.Put("locked", "2");
  chmod(folder.Path("locked").c_str(), 0);
  const std::string script =
      "\"$0\" create -r - . > out.zrq; echo \"status $?\"; wc -c < out.zrq; "
      "\"$0\" create - a out.zrq locked > out.zrq; echo \"status $?\"; "
      "printf old > out.zrq; \"$0\" create out.zrq a locked; echo \"status $?\"; ls; "
      "cat out.zrq";
  std::vector<std::string> args = {"/bin/sh", "-c", script, ZRQ_EXE};
  if (geteuid() == 0) {
    args.insert(args.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  process::Options options;
  options.cwd = folder.Path("");
  // uid 65534 writes the archive there.
  chmod(folder.Path("").c_str(), 0777);
  const process::Result run = process::Run(args[0], {args.begin() + 1, args.end()}, options);
  EXPECT_EQ(run.out, "status 1\n0\nstatus 1\nstatus 1\na\nlocked\nout.zrq\nold");
  EXPECT_EQ(run.err,
            "zrq: ./locked: permission denied\n"
            "zrq: ./out.zrq: the archive itself cannot be a member\n"
            "zrq: out.zrq: the archive itself cannot be a member\n"
            "zrq: locked: permission denied\n"
            "zrq: locked: permission denied\n");
}

// The largest member there is, and an offset right at the last byte 32 bits can tell.
TEST(ZrqCreatePosix, RoundTripsTheLargestSizes) {
  WorkFolder folder;
  folder.MakeFolder("in");
  // The header and directory take 31 bytes, so "in/last" begins at 2^32 - 1.
  constexpr std::uint64_t kBig = kLargestMember - 31;
  PutSparse(folder.Path("in/big"), kBig, "head", "tail");
  folder.Put("in/last", "z");
  const process::Result run = folder.Zrq({"create", "out.zrq", "in/big", "in/last"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string archive = folder.Path("out.zrq");
  EXPECT_EQ(ReadAt(archive, 0, 35),
            zrq::Build({}, {.directory = zrq::Entry("in/big", static_cast<std::uint32_t>(kBig)) +
                                         zrq::Entry("in/last", 1)}) +
                "head");
  EXPECT_EQ(ReadAt(archive, kLargestMember - 4, 6), "tailz");

  folder.MakeFolder("u/in");
  const process::Result unpacked = folder.Unzrq({"../out.zrq"}, "u");
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  folder.MakeFolder("x");
  const process::Result extracted = folder.Zrq({"extract", "-C", "x", "out.zrq"});
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  for (const char* out : {"u/in", "x/in"}) {
    const std::string big = folder.Path(std::string(out) + "/big");
    EXPECT_EQ(fs::file_size(big), kBig) << out;
    EXPECT_EQ(ReadAt(big, 0, 4), "head") << out;
    EXPECT_EQ(ReadAt(big, kBig - 4, 5), "tail") << out;
    EXPECT_EQ(folder.Read(std::string(out) + "/last"), "z") << out;
  }
}

}  // namespace
}  // namespace zrq_test
