// zrq as a Unix user meets it: lists from FIFOs and devices, a full standard output, and
// an archive replaced under its mode and through its link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

#ifdef UNZRQ_EMULATED
// Runs zrq against things particular to Unix: a full standard output, lists read from FIFOs,
// devices and a process substitution, and archives replaced in place. The tests start zrq directly
// through process::Run or WorkFolder::Zrq, except the one that needs bash, which is skipped when
// kEmulated is set. Contents are checked by comparing whole archives with what zrq::Build makes of
// the same members.
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif

// Gives the permission bits with setuid, setgid and sticky, without the file type. stat follows
// links, so for a link this is the mode of its target.
unsigned ModeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(ZrqUnixUser, AFullStandardOutputIsToldAndIsTrouble) {
  // Help, version, listings, a member's bytes and the lines of -v: each has to report the failed
  // write and end with 2.
  const std::vector<std::vector<std::string>> rows = {
      {"--help"},           {"--version"},         {"list", "--help"},
      {"create", "--help"}, {"list", "a.zrq"},     {"list", "--json", "a.zrq"},
      {"check", "a.zrq"},   {"cat", "a.zrq", "m"}, {"extract", "-v", "-C", "d", "a.zrq"},
  };
  for (const auto& args : rows) {
    WorkFolder folder;
    folder.Put("a.zrq", zrq::Build({{"m", "hi"}}));
    folder.MakeFolder("d");
    process::Options options;
    options.cwd = folder.Path("");
    options.stdout_to = process::Stdout::kFull;
    const process::Result run = process::Run(ZRQ_EXE, args, options);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "zrq: standard output: disk full\n") << args[0];
  }
}

TEST(ZrqUnixUser, ReadsAListFromAnyFileThatCanBeRead) {
  WorkFolder folder;
  folder.Put("a", "1");
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  // Opening the FIFO to write waits until zrq opens it to read, so the writer needs a thread of
  // its own; done here first, it would block the test.
  std::thread writer([&] { std::ofstream(folder.Path("fifo")) << "a\n"; });
  process::Result run = folder.Zrq({"create", "-T", "fifo", "x.zrq"});
  writer.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("x.zrq"), zrq::Build({{"a", "1"}}));
  // Standard input is /dev/null here.
  for (const char* empty : {"/dev/null", "/dev/stdin", "-"}) {
    // An empty list is no error: it makes an archive without members, in place of the x.zrq left
    // by the run before.
    run = folder.Zrq({"create", "-T", empty, "x.zrq"});
    EXPECT_EQ(run.status, 0) << empty << run.err;
    EXPECT_EQ(folder.Read("x.zrq"), zrq::Build({})) << empty;
  }
  run = folder.Zrq({"create", "-T", ".", "x.zrq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zrq: .: a folder, not a file\n");
}

TEST(ZrqUnixUser, ReadsAListFromAProcessSubstitution) {
  if (kEmulated) GTEST_SKIP() << "bash starts zrq without the emulator";
  WorkFolder folder;
  folder.Put("a", "1");
  process::Options options;
  options.cwd = folder.Path("");
  // The <( ) form is bash's and not plain sh's; zrq gets a path that leads to a pipe.
  const process::Result run = process::Run(
      "/bin/bash", {"-c", std::string(ZRQ_EXE) + " create -T <(echo a) x.zrq"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Read("x.zrq"), zrq::Build({{"a", "1"}}));
}

TEST(ZrqUnixUser, AReplacedArchiveKeepsItsModeAndItsLink) {
  WorkFolder folder;
  folder.Put("a", "1");
  folder.Put("b", "2");
  // zrq inherits the umask of this process. A new file asked for with 0666 under 027 comes out as
  // 0640.
  const mode_t umask_was = umask(027);
  EXPECT_EQ(folder.Zrq({"create", "new.zrq", "a"}).status, 0);
  EXPECT_EQ(ModeOf(folder.Path("new.zrq")), 0640u);
  umask(022);
  // Under 022 a newly made file would get 0644, which is none of these, so a matching mode was
  // carried over from the old archive.
  for (const unsigned mode : {0600u, 0640u, 0664u}) {
    ASSERT_EQ(chmod(folder.Path("new.zrq").c_str(), mode), 0);
    const process::Result run = folder.Zrq({"create", "new.zrq", "a", "b"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ModeOf(folder.Path("new.zrq")), mode);
    EXPECT_EQ(folder.Read("new.zrq"), zrq::Build({{"a", "1"}, {"b", "2"}}));
  }
  // The umask belongs to the whole process, so later tests would run with it too.
  umask(umask_was);
  // A link to a link, the first relative to its own folder.
  folder.MakeFolder("real");
  folder.MakeFolder("links");
  folder.Put("real/a.zrq", "old");
  // The target is read from links/, the link's own folder: two.zrq leads to links/one.zrq, and
  // that to real/a.zrq. Read from the working folder, it would point outside it.
  fs::create_symlink("../real/a.zrq", folder.Path("links/one.zrq"));
  fs::create_symlink("links/one.zrq", folder.Path("two.zrq"));
  const process::Result run = folder.Zrq({"create", "two.zrq", "a"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(folder.Path("two.zrq")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("links/one.zrq")));
  EXPECT_EQ(folder.Read("real/a.zrq"), zrq::Build({{"a", "1"}}));
  // No further name, such as that of a temporary file, is left beside the archive.
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"a", "b", "links", "new.zrq", "real", "two.zrq"}));
}

}  // namespace
}  // namespace zrq_test
