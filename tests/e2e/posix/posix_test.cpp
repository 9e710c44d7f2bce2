// What only POSIX has: FIFOs, links, resource limits, /dev/full, pseudo-terminals,
// open-file-description locks and mount namespaces.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "e2e.h"

namespace e2e {

void MakeFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

// Written as the code holds it: UTF-8.
std::string AsReported(const std::string& text) {
  return text;
}

namespace {

namespace fs = std::filesystem;

TABLE(PosixSearch,
      {.name = "OnlyFoldersMatch",
       .setup = {Folder("d.zrq"), Symlink("l.zrq", "d.zrq")},
       .args = {"*.zrq"},
       .out = Lines({"*.zrq not found"})},
      // Byte order, hidden files included; a non-archive stops nothing, and a file that the
      // run itself makes is not visited.
      {.name = "VisitsEveryMatchInByteOrder",
       .setup = {File("b.zrq", Build({{"from-b", "b"}})),
                 File("B.zrq", Build({{"new.zrq", Build({{"nested", "n"}})}})),
                 File("a.zrq", "not an archive"), File(".h.zrq", Build({{"from-h", "h"}}))},
       .args = {"*.zrq"},
       .out = Lines({"Extracting from .h.zrq ...", "Extracting from-h @ 19 (1 bytes)",
                     "Extracting from B.zrq ...", "Extracting new.zrq @ 20 (20 bytes)",
                     "a.zrq is not a valid ZRQ file.", "Extracting from b.zrq ...",
                     "Extracting from-b @ 19 (1 bytes)"}),
       .made = {File("from-h", "h"), File("new.zrq", Build({{"nested", "n"}})),
                File("from-b", "b")}},
      {.name = "FifoIsNotAccessible",
       .setup = {Fifo("a.zrq"), File("b.zrq", Build({{"m", "1"}}))},
       .args = {"*.zrq"},
       .out = Lines({"a.zrq not accessible", "Extracting from b.zrq ...",
                     "Extracting m @ 14 (1 bytes)"}),
       .made = {File("m", "1")}},
      // A failure ends the run: later matches are not visited.
      {.name = "FailureEndsTheWholeRun",
       .setup = {File("a.zrq", Build({{"m", "abc"}}, {.data_length = 1})),
                 File("b.zrq", Build({{"n", "1"}}))},
       .args = {"*.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting m @ 14 (3 bytes)"}),
       .failure = kPastEnd,
       .made = {File("m", "")}},
      {.name = "DanglingLinkIsNotAccessible",
       .setup = {Symlink("a.zrq", "gone.zrq")},
       .args = {"*.zrq"},
       .out = Lines({"a.zrq not accessible"})},
      {.name = "PathOf259CharactersOpens",
       .setup = {File("a.zrq", kExample)},
       .args = {Dots(127) + "a.zrq"},
       .out = Lines({"Extracting from " + Dots(127) + "a.zrq ...",
                     "Extracting a.txt @ 24 (3 bytes)", "Extracting b @ 27 (2 bytes)"}),
       .made = kExampleMade});

TABLE(PosixMembers,
      {.name = "NameOver259CharactersIsSkipped",
       .setup = {Folder("sub"), File("a.zrq", Build({{"sub/" + std::string(255, 'n'), "a"},
                                                     {"sub/" + std::string(256, 'n'), "b"},
                                                     {"after", "c"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...",
                     "Extracting sub/" + std::string(255, 'n') + " @ 547 (1 bytes)",
                     "Skipping sub/" + std::string(256, 'n') + " (name too long)",
                     "Extracting after @ 549 (1 bytes)"}),
       .made = {File("sub/" + std::string(255, 'n'), "a"), File("after", "c")}},
      // Names are bytes: nothing is converted, neither in the lines nor in the files.
      {.name = "EightBitNamesAsTheyAre",
       .setup = {File("\xE4.zrq", Build({{"\xFC\xDF.txt", "x"}}))},
       .args = {"\xE4*"},
       .out = Lines({"Extracting from \xE4.zrq ...", "Extracting \xFC\xDF.txt @ 19 (1 bytes)"}),
       .made = {File("\xFC\xDF.txt", "x")}});

TABLE(PosixCreationFails,
      {.name = "HardLinkToTheArchive",
       .setup = {File("a.zrq", Build({{"h", "overwritten"}})), HardLink("h", "a.zrq")},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting h @ 14 (11 bytes)"}),
       .failure = kSharing},
      {.name = "SymlinkToTheArchive",
       .setup = {File("a.zrq", Build({{"s", "overwritten"}})), Symlink("s", "a.zrq")},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting s @ 14 (11 bytes)"}),
       .failure = kSharing},
      // Only a plain file takes a member; nothing reaches a FIFO or a device, nor a file
      // after it.
      {.name = "Fifo",
       .setup = {Fifo("ff"), File("a.zrq", Build({{"ff", "x"}, {"after", "y"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting ff @ 25 (1 bytes)"}),
       .failure = kDenied},
      {.name = "LinkToDevNull",
       .setup = {Symlink("dn", "/dev/null"), File("a.zrq", Build({{"dn", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting dn @ 15 (1 bytes)"}),
       .failure = kDenied},
      {.name = "LinkToDevFull",
       .setup = {Symlink("full", "/dev/full"), File("a.zrq", Build({{"full", Bytes(32768, 5)}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting full @ 17 (32768 bytes)"}),
       .failure = kDenied},
      {.name = "TooManyOpenFiles",
       .setup = {File("a.zrq", Build({{"m", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting m @ 14 (1 bytes)"}),
       .failure = kTooManyOpen,
       .limits = {{RLIMIT_NOFILE, 4}}});

TABLE(PosixWriteFails,
      // The write that reaches the limit puts what fits; the next one is refused.
      {.name = "FileSizeLimit",
       .setup = {File("a.zrq", Build({{"first", Bytes(1000, 6)}, {"big", Bytes(65536, 5)}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting first @ 26 (1000 bytes)",
                     "Extracting big @ 1026 (65536 bytes)"}),
       .failure = kFileTooBig,
       .made = {File("first", Bytes(1000, 6)), File("big", Bytes(40000, 5))},
       .limits = {{RLIMIT_FSIZE, 40000}}});

TABLE(
    PosixStandardOutput,
    {.name = "EmptyNameToTerminal",
     .setup = {File("a.zrq", Build({{"", "hello"}, {"after", "x"}}))},
     .args = {"a.zrq"},
     .out = Lines({"Extracting from a.zrq ...", "Extracting  @ 23 (5 bytes)"}) + "hello" +
            Lines({"Extracting after @ 28 (1 bytes)"}),
     .made = {File("after", "x")},
     .stdout_to = Stdout::kTerminal},
    // The flush right before a report fails too, but the report names the first failure.
    {.name = "FlushBeforeReportStaysQuiet",
     .setup = {File("a.zrq", Build({{"m", "abc"}}, {.data_length = 1}))},
     .args = {"a.zrq"},
     .failure = kPastEnd,
     .made = {File("m", "")},
     .stdout_to = Stdout::kFull},
    // Everything fits the buffer, so only the last flush meets the full device.
    {.name = "LastFlushFailsAfterParameterLine", .failure = kDiskFull, .stdout_to = Stdout::kFull},
    {.name = "LastFlushFailsAfterExtracting",
     .setup = {File("a.zrq", kExample)},
     .args = {"a.zrq"},
     .failure = kDiskFull,
     .made = kExampleMade,
     .stdout_to = Stdout::kFull},
    // The buffer fills during the fourth member's line: its file is never made.
    {.name = "FullBufferFailsMidListing",
     .setup = {File(
         "a.zrq",
         Build({{"file1", "1"}, {"file2", "2"}, {"file3", "3"}, {"file4", "4"}, {"file5", "5"}}))},
     .args = {"a.zrq"},
     .failure = kDiskFull,
     .made = {File("file1", "1"), File("file2", "2"), File("file3", "3")},
     .stdout_to = Stdout::kFull});

// A member's folder goes away between two archives. The first archive ends in a long run of
// refused names, so that the program is still busy with it, held up by the terminal, when
// the test acts on the first of those lines.
const std::string kFiller = "/" + std::string(250, 'f');
const std::string kMidRunOut = [] {
  std::string out = Lines({"Extracting from 1.zrq ...", "Extracting top @ 1048602 (1 bytes)",
                           "Extracting sub/x @ 1048603 (1 bytes)"});
  for (int i = 0; i < 4096; ++i) out += Lines({"Skipping " + kFiller + " (unsafe name)"});
  return out + Lines({"Extracting from 2.zrq ...", "Extracting first @ 28 (1 bytes)",
                      "Extracting sub/y @ 29 (1 bytes)"});
}();
const std::vector<Item> kMidRunSetup = [] {
  std::string directory = Entry("top", 1) + Entry("sub/x", 1);
  for (int i = 0; i < 4096; ++i) directory += Entry(kFiller, 0);
  return std::vector<Item>{Folder("sub"), Folder("gone"),
                           File("1.zrq", Build({}, {.directory = directory, .extra = "tx"})),
                           File("2.zrq", Build({{"first", "f"}, {"sub/y", "y"}}))};
}();

TABLE(MidRun,
      {.name = "FolderMovedAway",
       .setup = kMidRunSetup,
       .args = {"?.zrq"},
       .out = kMidRunOut,
       .failure = kBadName,
       .made = {File("top", "t"), File("gone/x", "x"), File("first", "f")},
       .stdout_to = Stdout::kTerminal,
       .gone = {"sub"},
       .act_on = "Skipping /",
       .act = [](const Scratch& s) { fs::rename(s.Path("sub"), s.Path("gone")); }},
      {.name = "FileInPlaceOfFolder",
       .setup = kMidRunSetup,
       .args = {"?.zrq"},
       .out = kMidRunOut,
       .failure = kBadName,
       .made = {File("top", "t"), File("gone/x", "x"), File("sub", "in the way"),
                File("first", "f")},
       .stdout_to = Stdout::kTerminal,
       .act_on = "Skipping /",
       .act = [](const Scratch& s) {
         fs::rename(s.Path("sub"), s.Path("gone"));
         s.Put(File("sub", "in the way"));
       }});

// A parent may hand over standard output as a non-blocking pipe: a full one is waited for,
// both by a member written there and by the message lines, and no byte is lost.
std::vector<zrq::Member> ManyLinesAfterStdout() {
  std::vector<zrq::Member> members = {{"", Bytes(100000, 5)}};
  members.insert(members.end(), 300, {"m", ""});
  return members;
}

std::string ManyLinesAfterStdoutOut() {
  std::string lines = Lines({"Extracting from a.zrq ...", "Extracting  @ 1813 (100000 bytes)"});
  for (int i = 0; i < 300; ++i) lines += Lines({"Extracting m @ 101813 (0 bytes)"});
  return Bytes(100000, 5) + lines;
}

TABLE(NonBlockingStdout, {.name = "LateReaderGetsEveryByte",
                          .setup = {File("a.zrq", Build(ManyLinesAfterStdout()))},
                          .args = {"a.zrq"},
                          .out = ManyLinesAfterStdoutOut(),
                          .made = {File("m", "")},
                          .stdout_to = Stdout::kLateNonBlockingPipe});

// A real file system that fills up: a small tmpfs over the scratch folder, mounted in a mount
// namespace of the test process's own, so that nobody else sees it.
std::string EnterOwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mounts cannot be made private: ") + strerror(errno);
  }
  return "";
}

TEST(DiskFull, FileSystemFillsWhileAMemberIsWritten) {
  const std::string why = EnterOwnMountNamespace();
  if (!why.empty()) GTEST_SKIP() << "cannot mount a tmpfs (" << why << ")";
  const std::string archive = Build({{"first", Bytes(16384, 7)}, {"big", Bytes(200000, 8)}});
  std::string work;
  // What the run makes is known only once the free space is.
  Case c{.args = {"a.zrq"},
         .out = Lines({"Extracting from a.zrq ...", "Extracting first @ 26 (16384 bytes)",
                       "Extracting big @ 16410 (200000 bytes)"}),
         .failure = kDiskFull};
  RunCase(c, [&](const Scratch& scratch) {
    work = scratch.Work();
    ASSERT_EQ(mount("tmpfs", work.c_str(), "tmpfs", 0, "size=256k"), 0) << strerror(errno);
    scratch.Put(File("a.zrq", archive));
    // What is left after the first member is what the second one gets.
    struct statvfs space;
    ASSERT_EQ(statvfs(work.c_str(), &space), 0);
    const std::size_t room = space.f_bavail * space.f_frsize - 16384;
    ASSERT_LT(room, 200000u);
    c.made = {File("first", Bytes(16384, 7)), File("big", Bytes(room, 8))};
  });
  if (!work.empty()) {
    umount2(work.c_str(), MNT_DETACH);
    fs::remove_all(fs::path(work).parent_path());
  }
}

// Neither a name nor a directory larger than all the address space allowed can be held.
// The archives are built only here, not with the tables, which every test process makes.
struct MemoryCase {
  const char* name;
  std::function<std::string()> archive;
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
  *os << c.name;
}

class Memory : public testing::TestWithParam<MemoryCase> {};

TEST_P(Memory, ExhaustedMemoryIsReported) {
#ifdef UNZRQ_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
#ifdef UNZRQ_EMULATED
  GTEST_SKIP() << "qemu-user ignores address-space limits";
#endif
  RunCase({.args = {"a.zrq"},
           .out = Lines({"Extracting from a.zrq ..."}),
           .failure = kOutOfMemory,
           .limits = {{RLIMIT_AS, 32 << 20}},
           .failure_class = "EOutOfMemory"},
          [](const Scratch& scratch) { scratch.Put(File("a.zrq", GetParam().archive())); });
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Memory,
    testing::Values(MemoryCase{"LargeName",
                               [] {
                                 return Build({{std::string(48 << 20, 'n'), "x"}});
                               }},
                    // Four million entries of six bytes each.
                    MemoryCase{"LargeDirectory",
                               [] {
                                 std::string directory;
                                 for (int i = 0; i < 4000000; ++i) directory += Entry("m", 0);
                                 return Build({}, {.directory = directory});
                               }}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

// A lock that the test itself holds on its own open file description, as another program
// would.
int Lock(const std::string& path, short type) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) ADD_FAILURE() << "cannot lock " << path;
  return fd;
}

TEST(Locks, ArchiveLockedForWritingIsNotAccessible) {
  int fd = -1;
  RunCase({.setup = {File("a.zrq", kExample), File("b.zrq", Build({{"m", "1"}}))},
           .args = {"*.zrq"},
           .out = Lines({"a.zrq not accessible", "Extracting from b.zrq ...",
                         "Extracting m @ 14 (1 bytes)"}),
           .made = {File("m", "1")}},
          [&fd](const Scratch& scratch) { fd = Lock(scratch.Path("a.zrq"), F_WRLCK); });
  close(fd);
}

TEST(Locks, ReadersDoNotStopTheOpen) {
  int fd = -1;
  RunCase({.setup = {File("a.zrq", kExample)},
           .args = {"a.zrq"},
           .out = kExampleOut,
           .made = kExampleMade},
          [&fd](const Scratch& scratch) { fd = Lock(scratch.Path("a.zrq"), F_RDLCK); });
  close(fd);
}

#ifdef UNZRQ_NO_LOCKS
// Where the file system cannot lock, the archive is read without the lock. The sanitizers'
// run time is then no longer the first library loaded, which is as well.
TEST(Locks, WithoutLocksTheArchiveIsRead) {
  const char* sanitizer = getenv("ASAN_OPTIONS");
  const std::string kept = sanitizer != nullptr ? sanitizer : "";
  setenv("ASAN_OPTIONS", (kept + ":verify_asan_link_order=0").c_str(), 1);
  setenv("LD_PRELOAD", UNZRQ_NO_LOCKS, 1);
  RunCase({.setup = {File("a.zrq", kExample)},
           .args = {"a.zrq"},
           .out = kExampleOut,
           .made = kExampleMade});
  unsetenv("LD_PRELOAD");
  if (sanitizer != nullptr) {
    setenv("ASAN_OPTIONS", kept.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}
#endif

// Whether the thread sleeps, in the one call that can make it sleep.
bool Sleeps(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string fields;
  std::getline(stat, fields);
  const std::size_t after_name = fields.rfind(')');
  return after_name != std::string::npos && fields.compare(after_name, 3, ") S") == 0;
}

// A match is judged before it is opened: a writer waiting at a FIFO for a reader keeps
// waiting, and once the test's own reader releases it, hands its bytes to that one.
TEST(Fifos, AWaitingWriterIsNotReleased) {
  char folder[] = "/tmp/unzrq-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pipe = std::string(folder) + "/pipe";
  MakeFifo(pipe);
  std::atomic<pid_t> writer_id = 0;
  std::thread writer([&] {
    // A reader gone before the write makes EPIPE here, not a signal.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    writer_id = gettid();
    const int fd = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    if (write(fd, "data", 4) != 4) ADD_FAILURE() << "the writer lost its bytes";
    close(fd);
  });
  while (writer_id == 0 || !Sleeps(writer_id)) std::this_thread::yield();
  RunCase({.args = {std::string(folder) + "/p*"}, .out = Lines({pipe + " not accessible"})});
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  char got[8] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 4);
  EXPECT_STREQ(got, "data");
  close(reader);
  fs::remove_all(folder);
}

// A sparse archive past 2 GiB: the member beyond 2^31 is reached and copied.
TEST(LargeOffsets, MemberPast2GiBIsExtracted) {
  const std::string head =
      Build({}, {.directory = Entry("../hole", 2147483648u) + Entry("far", 5)});
  const off_t far = static_cast<off_t>(head.size()) + 2147483648;
  RunCase({.args = {"a.zrq"},
           .out = Lines({"Extracting from a.zrq ...", "Skipping ../hole (unsafe name)",
                         "Extracting far @ " + std::to_string(far) + " (5 bytes)"}),
           .made = {File("far", "hello")}},
          [&](const Scratch& scratch) {
            const int fd =
                open(scratch.Path("a.zrq").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
            ASSERT_EQ(pwrite(fd, "hello", 5, far), 5);
            close(fd);
          });
}

}  // namespace
}  // namespace e2e
