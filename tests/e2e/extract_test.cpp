// Runs the built unzrq on archives made by the fixture builder, each case in a fresh
// scratch folder, and checks everything the run leaves behind: standard output byte for
// byte, the failure report, the exit status, and the whole tree of files (what was made,
// and that nothing else changed, the archives least of all).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "process_runner.h"
#include "zrq_builder.h"

namespace {

namespace fs = std::filesystem;
using process::Limit;
using process::Stdout;
using zrq::Build;
using zrq::Entry;

// Something laid out in the scratch folder before the run.
struct Item {
  // Scratch::Put switches on this, so a new kind needs a case there and a branch in Snapshot,
  // which would otherwise read it as a regular file.
  enum Kind { kFile, kFolder, kSymlink, kHardLink, kFifo } kind;
  // Relative to the scratch folder, with forward slashes. Put joins it to the folder and RunCase
  // uses it as a key of the expected tree, so it must be spelled as Snapshot spells it.
  std::string path;
  std::string data;  // a file's content, or a link's target
};

// The content may hold zero bytes, since it travels with its length. A bare literal would be cut
// at its first zero byte, hence the explicit lengths in some cases.
Item File(std::string path, std::string data) {
  return {Item::kFile, std::move(path), std::move(data)};
}
Item Folder(std::string path) {
  return {Item::kFolder, std::move(path), {}};
}
// The target goes into the link as given: "d.zrq" is looked up from the link's own folder,
// "/dev/full" is absolute, and a target that does not exist makes a dangling link.
Item Symlink(std::string path, std::string target) {
  return {Item::kSymlink, std::move(path), std::move(target)};
}
// Unlike a symlink's, this target is relative to the scratch folder and must have been put there
// earlier in the setup.
Item HardLink(std::string path, std::string target) {
  return {Item::kHardLink, std::move(path), std::move(target)};
}
// Gives the search a match that is neither a regular file nor a folder, one where a plain blocking
// open for reading would wait for a writer.
Item Fifo(std::string path) {
  return {Item::kFifo, std::move(path), {}};
}

// Message lines as they reach standard output.
std::string Lines(std::initializer_list<std::string> lines) {
  // CR LF ends every line, the last one too: Lines({"a", "b"}) is "a\r\nb\r\n".
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Bytes that differ from block to block, so that data from a wrong offset shows.
std::string Bytes(std::size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  // 7 * i alone repeats every 256 bytes, so all blocks of 32768 would be equal; i / 251 shifts the
  // pattern. With seed 1, byte 0 is 1, and byte 32768 is (229376 + 130 + 1) % 256 = 131. The seed
  // sets one member's bytes apart from another's.
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
  return bytes;
}

// Each "./" adds two characters and stays in the same folder, so Dots(127) + "a.zrq" is 254 + 5 =
// 259 characters long and still names a.zrq.
std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += "./";
  return dots;
}

// The 29-byte archive: a.txt (abc) and b (xy).
const std::string kExample("VXBG\x10\0\0\0a.txt\0\x03\0\0\0b\0\x02\0\0\0abcxy", 29);
// The offsets follow from kExample: 8 bytes of header, then entries of 6 + 4 and 2 + 4 bytes (the
// name with its zero byte, then a 32-bit size), so data starts at 24 and b comes after abc at 24 +
// 3 = 27.
const std::string kExampleOut =
    Lines({"Extracting from a.zrq ...", "Extracting a.txt @ 24 (3 bytes)",
           "Extracting b @ 27 (2 bytes)"});
const std::vector<Item> kExampleMade = {File("a.txt", "abc"), File("b", "xy")};

// The texts of the failure report.
const char kBadName[] = "Ungültiger Dateiname.";
// ExpectReport compares these texts byte for byte, so the umlauts must reach the report in the
// same encoding as the literals here.
const char kTooManyOpen[] = "Zu viele geöffnete Dateien.";
// Expected when a member has the name of an existing folder.
const char kDenied[] = "Dateizugriff verweigert.";
// Expected for short reads of both kinds: the end of file inside the directory, and inside a
// member's data.
const char kPastEnd[] = "Versuch hinter dem Dateiende zu lesen.";
// Expected when the file to create is the archive being read, by its own name or through a link.
const char kSharing[] = "E/A-Fehler 32.";
const char kNoStdout[] = "E/A-Fehler 105.";
// Expected both when a member is written to /dev/full and when standard output is kFull.
const char kDiskFull[] = "E/A-Fehler 112.";
const char kFileTooBig[] = "E/A-Fehler 223.";
const char kOutOfMemory[] = "Zu wenig Arbeitsspeicher.";

// One row: what is laid out, how the program is started and what it must leave. The defaults
// describe a run without arguments that prints nothing and ends normally, so a row names only what
// differs. Rows use designated initialisers, which must follow the order of the members, so moving
// a member breaks the rows that name it.
struct Case {
  std::string name = {};
  std::vector<Item> setup = {};
  std::vector<std::string> args = {};
  // Compared whole, so a row that fails lists here exactly what got out before the failure.
  std::string out = {};
  std::string failure = {};     // the report's text; empty when the run ends normally
  // Laid over the tree recorded before the run: a path that is in setup too is expected to change,
  // and a file left out of here must stay as it was.
  std::vector<Item> made = {};  // files (only) that the run creates or replaces
  // Decides the order of output as well: lines wait in a buffer on a pipe but not on a terminal,
  // as the two EmptyName cases show.
  Stdout stdout_to = Stdout::kPipe;
  std::vector<Limit> limits = {};
  // Looked at only when failure is not empty.
  std::string failure_class = "EInOutError";
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Path (relative to the scratch folder) -> what is there.
using Tree = std::map<std::string, std::string>;

// Binary mode keeps CR LF and zero bytes as they are. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Owns a fresh temporary folder with a single folder, work, inside. The program runs in work, so a
// member that climbs out with "../x" lands in the outer folder, where Beside() finds it and the
// destructor still removes it.
class Scratch {
 public:
  Scratch() {
    // An unset and an empty TMPDIR both fall back to /tmp.
    const char* tmp = getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/unzrq-e2e-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and name
    // holds the real path only after the call.
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    base_ = name;
    work_ = base_ + "/work";
    fs::create_directory(work_);
  }
  ~Scratch() {
    std::error_code ignored;
    // This overload reports a failed removal through the error code instead of throwing; an
    // exception leaving the destructor would end the whole test process. Symlinks are removed
    // themselves, not followed, so a link to /dev/full leaves the device alone.
    fs::remove_all(base_, ignored);
  }
  // A copy would remove the folder on its own destruction while the other object still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& Work() const { return work_; }
  std::string Path(const std::string& relative) const { return work_ + "/" + relative; }

  // Items are put one by one in the order of the setup, so a folder must come before the files in
  // it and a hard link's target before the link. A failure throws, which ends the test before the
  // program is run.
  void Put(const Item& item) const {
    const std::string path = Path(item.path);
    switch (item.kind) {
      case Item::kFile: {
        std::ofstream out(path, std::ios::binary);
        // Written by length, so embedded zero bytes are kept.
        out.write(item.data.data(), static_cast<std::streamsize>(item.data.size()));
        // A failed open leaves the stream failed and makes the write do nothing, so this one check
        // covers both.
        if (!out) throw std::runtime_error("cannot write " + path);
        break;
      }
      case Item::kFolder:
        // Makes one level only; a parent has to be put first.
        fs::create_directory(path);
        break;
      case Item::kSymlink:
        fs::create_symlink(item.data, path);
        break;
      case Item::kHardLink:
        fs::create_hard_link(Path(item.data), path);
        break;
      case Item::kFifo:
        if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
        break;
    }
  }

  // Each value begins with the kind of thing found, so a folder, a link and a file cannot be taken
  // for one another: "sub" gives "folder", and a file m holding new gives "file new". RunCase
  // builds its expected entries with the same "file " prefix, so the two must change together.
  Tree Snapshot() const {
    Tree tree;
    // Links to folders are listed but not entered, which is the iterator's default, so a link such
    // as l.zrq to d.zrq appears once and cannot lead the walk out of the folder.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work_)) {
      const std::string relative = fs::relative(entry.path(), work_).string();
      // Describes a link itself. Following it would show the target's kind instead, and a dangling
      // link would look like nothing at all.
      const fs::file_status status = entry.symlink_status();
      if (fs::is_symlink(status)) {
        tree[relative] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (fs::is_directory(status)) {
        tree[relative] = "folder";
      } else if (fs::is_fifo(status)) {
        // Must be settled before the branches below, as reading a FIFO like a file would block
        // until something opened it for writing.
        tree[relative] = "fifo";
      } else if (entry.file_size() > (std::uintmax_t{1} << 28)) {
        // Too big to read in a test: its size and time of last change stand for it.
        struct stat info = {};
        // Reached by the sparse archive of MemberPast2GiBIsExtracted, which is longer than 2^31
        // bytes and so above the bound of 2^28 = 268435456. The nanoseconds let a rewrite show
        // even when the length stays the same.
        stat(entry.path().c_str(), &info);
        tree[relative] = "file of " + std::to_string(info.st_size) + " bytes, changed at " +
                         std::to_string(info.st_mtim.tv_sec) + "." +
                         std::to_string(info.st_mtim.tv_nsec);
      } else {
        tree[relative] = "file " + ReadAll(entry.path());
      }
    }
    return tree;
  }

  // What lies beside the scratch folder: only the folder itself.
  std::vector<std::string> Beside() const {
    // Lists one level without descending. The iterator's order is unspecified, which does not
    // matter as long as a single name is expected.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(base_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string base_;
  std::string work_;
};

std::string Shorten(const std::string& text) {
  // A text of 80 bytes stays whole; one of 81 is cut to 80 with dots after it. The count that
  // follows is the full length, so long texts that begin alike can still be told apart by size.
  const std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
  return testing::PrintToString(shown) + " (" + std::to_string(text.size()) + " bytes)";
}

// Two passes, because each sees what the other cannot: the first finds paths that are missing or
// hold something else, the second finds paths nobody expected. The failures are non-fatal, so all
// differences of a run are listed together.
void ExpectTree(const Tree& actual, const Tree& expected) {
  for (const auto& [path, what] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) {
      ADD_FAILURE() << path << " is missing; expected " << Shorten(what);
    } else if (found->second != what) {
      ADD_FAILURE() << path << " holds " << Shorten(found->second) << "; expected "
                    << Shorten(what);
    }
  }
  for (const auto& [path, what] : actual) {
    if (expected.count(path) == 0) ADD_FAILURE() << path << " was made: " << Shorten(what);
  }
}

// The report, whose code offset cannot be foreseen, then the separate CR LF.
void ExpectReport(const std::string& err, const std::string& class_name, const std::string& text) {
  // For EInOutError the report begins "Exception EInOutError in Modul unzrq bei ", then come eight
  // hexadecimal digits, and then the tail with the text.
  const std::string head = "Exception " + class_name + " in Modul unzrq bei ";
  const std::string tail = ".\r\n" + text + "\r\n\r\n";
  // The exact size comes first: it rules out anything before or after the report, and it keeps the
  // second compare, which throws for a start past the end, and the digit reads inside err.
  bool matches = err.size() == head.size() + 8 + tail.size() &&
                 err.compare(0, head.size(), head) == 0 &&
                 err.compare(head.size() + 8, std::string::npos, tail) == 0;
  // Only the form of the code offset is checked: eight digits, with letters in upper case. The
  // loop is skipped when the text around them is already wrong.
  for (std::size_t i = 0; matches && i < 8; ++i) {
    const char digit = err[head.size() + i];
    matches = (digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F');
  }
  EXPECT_TRUE(matches) << "stderr: " << testing::PrintToString(err) << "\nexpected the report of "
                       << class_name << " with " << testing::PrintToString(text);
}

// Lays out the case, runs unzrq on it and checks all that the run leaves. `prepare` does
// what a table row cannot, right before the run.
void RunCase(const Case& c, const std::function<void(const Scratch&)>& prepare = nullptr) {
  // Lives until the function returns, so the folder is still there for the checks at the end.
  const Scratch scratch;
  for (const Item& item : c.setup) scratch.Put(item);
  if (prepare) prepare(scratch);
  // Recorded after setup and prepare and before the run. Everything laid out, the archives
  // included, is therefore expected to be unchanged unless the row lists it in made.
  Tree expected = scratch.Snapshot();
  // Adds a new path or replaces the recorded value of an old one; in ExistingFileIsReplaced the
  // entry for m turns from the older content into "file new".
  for (const Item& item : c.made) expected[item.path] = "file " + item.data;

  // The work folder is passed for the run, so relative names in the arguments and in the archives
  // mean what Put laid out.
  const process::Result result =
      process::Run(UNZRQ_EXE, c.args, {scratch.Work(), c.stdout_to, c.limits});

  // Matters most for FileSizeLimit: going past RLIMIT_FSIZE raises SIGXFSZ, which ends a process
  // by default, yet the row wants a report and exit status 1.
  EXPECT_EQ(result.signal, 0);
  // EXPECT_EQ prints both texts in full on a mismatch. Above 1024 bytes only the start of the
  // actual output is shown, to keep the log readable.
  if (result.out.size() <= 1024) {
    EXPECT_EQ(result.out, c.out);
  } else {
    EXPECT_TRUE(result.out == c.out) << "stdout: " << Shorten(result.out);
  }
  // Lines such as "not found", "not accessible" or "Incorrect number of parameters." do not count
  // as failures: those rows leave failure empty and so require exit status 0 and nothing on
  // standard error.
  if (c.failure.empty()) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  } else {
    ExpectReport(result.err, c.failure_class, c.failure);
    EXPECT_EQ(result.status, 1);
  }
  // The second snapshot is taken after the run has ended; a half-written member shows here as a
  // file with different content.
  ExpectTree(scratch.Snapshot(), expected);
  // Exactly one entry, so a file written one level up fails the case although it is outside the
  // snapshot.
  EXPECT_EQ(scratch.Beside(), std::vector<std::string>{"work"});
}

class Unzrq : public testing::TestWithParam<Case> {};

TEST_P(Unzrq, Run) {
  RunCase(GetParam());
}

// Becomes the last part of the test's name, so GoogleTest needs it to be unique within its table
// and made of letters and digits, without spaces or dashes.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// One table of cases per group; every case runs as a test of its own.
#define TABLE(group, ...)                                                                   \
  INSTANTIATE_TEST_SUITE_P(group, Unzrq, testing::ValuesIn(std::vector<Case>{__VA_ARGS__}), \
                           CaseName)

// Empty arguments are not counted: {"", "a.zrq", ""} runs as one parameter and {"", ""} as none.
// Both none and two give the same line, and a.zrq is then not extracted even though it is there.
TABLE(CommandLine, {.name = "NoParameter", .out = Lines({"Incorrect number of parameters."})},
      {.name = "TwoParameters",
       .setup = {File("a.zrq", kExample)},
       .args = {"a.zrq", "a.zrq"},
       .out = Lines({"Incorrect number of parameters."})},
      {.name = "EmptyArgumentsAreNoParameters",
       .setup = {File("a.zrq", kExample)},
       .args = {"", "a.zrq", ""},
       .out = kExampleOut,
       .made = kExampleMade},
      {.name = "OnlyEmptyArguments",
       .setup = {File("a.zrq", kExample)},
       .args = {"", ""},
       .out = Lines({"Incorrect number of parameters."})});

// Matches come in byte order, not alphabetically: '.' is 0x2E, 'B' 0x42, 'a' 0x61, which gives
// .h.zrq, B.zrq, a.zrq, b.zrq. B.zrq creates new.zrq, which fits the pattern as well but gets no
// line of its own. Folders, also through a link, count as no match, whereas a FIFO and a dangling
// link are matches that cannot be opened. The longest path that opens has 254 + 5 = 259
// characters; ab.zrq makes it 260. In FailureEndsTheWholeRun one of three bytes is there, and m
// remains as an empty file.
TABLE(Search,
      {.name = "NoMatch",
       .setup = {File("a.zip", kExample)},
       .args = {"*.zrq"},
       .out = Lines({"*.zrq not found"})},
      {.name = "OnlyFoldersMatch",
       .setup = {Folder("d.zrq"), Symlink("l.zrq", "d.zrq")},
       .args = {"*.zrq"},
       .out = Lines({"*.zrq not found"})},
      {.name = "FolderOfPatternMissing",
       .args = {"nowhere/a.zrq"},
       .out = Lines({"nowhere/a.zrq not found"})},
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
      // The path opened is the one the search found, not a namesake in the current folder.
      {.name = "PrefixEndsAtSlash",
       .setup = {Folder("sub"), File("sub/a.zrq", Build({{"inner", "1"}})),
                 File("a.zrq", Build({{"outer", "2"}}))},
       .args = {"sub/*.zrq"},
       .out = Lines({"Extracting from sub/a.zrq ...", "Extracting inner @ 18 (1 bytes)"}),
       .made = {File("inner", "1")}},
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
       .made = kExampleMade},
      {.name = "PathOf260CharactersIsNotAccessible",
       .setup = {File("ab.zrq", kExample)},
       .args = {Dots(127) + "ab.zrq"},
       .out = Lines({Dots(127) + "ab.zrq not accessible"})});

// All four signature bytes count, and so does their case. short.zrq has the right signature but is
// 7 bytes long, one short of a header. x8.zrq has no entries and is still accepted, with no member
// line after its first line. The names sort in the order in which the lines are expected.
TABLE(Header,
      {.name = "OnlyExactSignatureAndEightBytes",
       .setup = {File("empty.zrq", ""), File("lower.zrq", Build({{"m", "1"}}, {.magic = "vxbg"})),
                 File("short.zrq", std::string("VXBG\0\0\0", 7)),
                 File("vxb0.zrq", Build({{"m", "1"}}, {.magic = std::string("VXB\0", 4)})),
                 File("x8.zrq", Build({}))},
       .args = {"*.zrq"},
       .out = Lines({"empty.zrq is not a valid ZRQ file.", "lower.zrq is not a valid ZRQ file.",
                     "short.zrq is not a valid ZRQ file.", "vxb0.zrq is not a valid ZRQ file.",
                     "Extracting from x8.zrq ..."})});

// Entries are read as long as the next one starts below 8 + DirSize, taken in 32 bits; data starts
// at that sum. With 10 it is 18, the end of a.txt's entry, so a.txt gets the first bytes of b's
// entry. With 12 it is 20: b's entry starts at 18 and is still read whole, while data begins
// inside it. 4294967288 + 8 wraps to 0 and 4294967295 + 8 to 7, so no entry is read. EntryCutShort
// has two of the size's four bytes.
TABLE(Directory,
      {.name = "Example",
       .setup = {File("a.zrq", kExample)},
       .args = {"a.zrq"},
       .out = kExampleOut,
       .made = kExampleMade},
      {.name = "DirSize10EndsAfterOneEntry",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}, {"b", "xy"}}, {.dir_size = 10}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting a.txt @ 18 (3 bytes)"}),
       .made = {File("a.txt", std::string("b\0\x02", 3))}},
      {.name = "DirSize12ReadsTheEntryThatStartsBelowTheEnd",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}, {"b", "xy"}}, {.dir_size = 12}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting a.txt @ 20 (3 bytes)",
                     "Extracting b @ 23 (2 bytes)"}),
       .made = {File("a.txt", std::string("\x02\0\0", 3)), File("b", std::string("\0a", 2))}},
      {.name = "DirSize0",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}}, {.dir_size = 0}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."})},
      {.name = "DirSize4294967288WrapsToEmpty",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}}, {.dir_size = 4294967288u}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."})},
      {.name = "DirSize4294967295WrapsToEmpty",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}}, {.dir_size = 4294967295u}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."})},
      // One below the wrap: the directory would run to the top of the 32-bit range, so the
      // data is read as entries until the file ends, before anything is written.
      {.name = "DirSize4294967287RunsIntoTheEnd",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}, {"b", "xy"}}, {.dir_size = 4294967287u}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."}),
       .failure = kPastEnd},
      {.name = "DirSizePastTheEnd",
       .setup = {File("a.zrq", Build({{"a.txt", "abc"}, {"b", "xy"}}, {.dir_size = 100}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."}),
       .failure = kPastEnd},
      {.name = "EntryCutShort",
       .setup = {File("a.zrq",
                      Build({}, {.dir_size = 7, .directory = std::string("ab\0\x01\0", 5)}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ..."}),
       .failure = kPastEnd});

// An entry takes its name's length + 5 bytes, and a member starts where the one before it ends,
// skipped or not. UnsafeNamesAreSkipped: 8 + 65 bytes of header and entries, then 22 of refused
// data, put ok at 95. "sub/" with 255 letters is 259 characters and passes; one more is refused.
// DataCutShort has 40000 bytes of big: a block of 32768 is kept, the 7232 after it are not.
// OffsetsWrapAt32Bits: 26 + 4294967295 wraps to 25, the directory's last byte, so w gets a zero
// byte and then ab.
TABLE(Members,
      {.name = "BlockBoundaries",
       .setup = {File("a.zrq", Build({{"zero", ""},
                                      {"block", Bytes(32768, 1)},
                                      {"block-and-one", Bytes(32769, 2)},
                                      {"two-blocks", Bytes(65536, 3)}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting zero @ 60 (0 bytes)",
                     "Extracting block @ 60 (32768 bytes)",
                     "Extracting block-and-one @ 32828 (32769 bytes)",
                     "Extracting two-blocks @ 65597 (65536 bytes)"}),
       .made = {File("zero", ""), File("block", Bytes(32768, 1)),
                File("block-and-one", Bytes(32769, 2)), File("two-blocks", Bytes(65536, 3))}},
      {.name = "LaterNamesakeReplacesEarlier",
       .setup = {File("a.zrq", Build({{"d", "the first and longer"}, {"d", "2nd"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting d @ 20 (20 bytes)",
                     "Extracting d @ 40 (3 bytes)"}),
       .made = {File("d", "2nd")}},
      {.name = "ExistingFileIsReplaced",
       .setup = {File("m", "an older and longer content"), File("a.zrq", Build({{"m", "new"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting m @ 14 (3 bytes)"}),
       .made = {File("m", "new")}},
      {.name = "IntoAnExistingFolder",
       .setup = {Folder("sub"), File("a.zrq", Build({{"sub\\x.dat", "x"}, {"sub/y.dat", "yy"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting sub\\x.dat @ 36 (1 bytes)",
                     "Extracting sub/y.dat @ 37 (2 bytes)"}),
       .made = {File("sub/x.dat", "x"), File("sub/y.dat", "yy")}},
      // Names are bytes: nothing is converted, neither in the lines nor in the files.
      {.name = "EightBitNamesAsTheyAre",
       .setup = {File("\xE4.zrq", Build({{"\xFC\xDF.txt", "x"}}))},
       .args = {"\xE4*"},
       .out = Lines({"Extracting from \xE4.zrq ...", "Extracting \xFC\xDF.txt @ 19 (1 bytes)"}),
       .made = {File("\xFC\xDF.txt", "x")}},
      // Refused names are passed over; the members after them still come from their own
      // offsets.
      {.name = "UnsafeNamesAreSkipped",
       .setup = {Folder("a"), File("a.zrq", Build({{"..\\x", "1"},
                                                   {"../x", "22"},
                                                   {"C:x", "333"},
                                                   {"\\x", "4444"},
                                                   {"/x", "55555"},
                                                   {"a/../b", "666666"},
                                                   {"..", "7"},
                                                   {"ok", "right"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Skipping ..\\x (unsafe name)",
                     "Skipping ../x (unsafe name)", "Skipping C:x (unsafe name)",
                     "Skipping \\x (unsafe name)", "Skipping /x (unsafe name)",
                     "Skipping a/../b (unsafe name)", "Skipping .. (unsafe name)",
                     "Extracting ok @ 95 (5 bytes)"}),
       .made = {File("ok", "right")}},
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
      // The file keeps the whole blocks read before the short one, and nothing of that.
      {.name = "DataCutShort",
       .setup = {File("a.zrq", Build({{"first", "done"}, {"big", Bytes(70000, 4)}},
                                     {.data_length = 4 + 40000}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting first @ 26 (4 bytes)",
                     "Extracting big @ 30 (70000 bytes)"}),
       .failure = kPastEnd,
       .made = {File("first", "done"), File("big", Bytes(32768, 4))}},
      {.name = "OffsetPastTheEnd",
       .setup = {File("a.zrq", Build({}, {.directory = Entry("../skip", 1000) + Entry("empty", 0) +
                                                       Entry("past", 1)}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Skipping ../skip (unsafe name)",
                     "Extracting empty @ 1039 (0 bytes)", "Extracting past @ 1039 (1 bytes)"}),
       .failure = kPastEnd,
       .made = {File("empty", ""), File("past", "")}},
      {.name = "OffsetsWrapAt32Bits",
       .setup = {File("a.zrq",
                      Build({}, {.directory = Entry("../skip", 4294967295u) + Entry("w", 3),
                                 .extra = "abc"}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Skipping ../skip (unsafe name)",
                     "Extracting w @ 25 (3 bytes)"}),
       .made = {File("w", std::string("\0ab", 3))}},
      // An offset from 2^31 up is sought like any other: past this end of file it is the
      // short read, not a refused seek.
      {.name = "OffsetFrom2GiBIsSought",
       .setup = {File("a.zrq",
                      Build({}, {.directory = Entry("../skip", 2147483648u) + Entry("far", 1)}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Skipping ../skip (unsafe name)",
                     "Extracting far @ 2147483676 (1 bytes)"}),
       .failure = kPastEnd,
       .made = {File("far", "")}});

// In each row the line for the member is printed before its file is created, so it is in the
// output although the creation fails. Members extracted earlier stay, as first does in
// FolderInTheWay. The three rows about the archive must leave it unchanged, which the snapshot
// checks because none of them lists it in made. RLIMIT_NOFILE 4 allows descriptors 0 to 3: the
// standard streams and the open archive use them up, and none is left for m.
TABLE(CreationFails,
      {.name = "FolderMissing",
       .setup = {File("a.zrq", Build({{"nodir\\x.dat", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting nodir\\x.dat @ 24 (1 bytes)"}),
       .failure = kBadName},
      {.name = "FileWhereAFolderShouldBe",
       .setup = {File("f", "keep"), File("a.zrq", Build({{"f/x", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting f/x @ 16 (1 bytes)"}),
       .failure = kBadName},
      {.name = "FolderInTheWay",
       .setup = {Folder("d"), File("a.zrq", Build({{"first", "1"}, {"d", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting first @ 24 (1 bytes)",
                     "Extracting d @ 25 (1 bytes)"}),
       .failure = kDenied,
       .made = {File("first", "1")}},
      // The open archive itself, under any name, is refused and stays as it was.
      {.name = "TheArchiveItself",
       .setup = {File("a.zrq", Build({{"a.zrq", "overwritten"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting a.zrq @ 18 (11 bytes)"}),
       .failure = kSharing},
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
      {.name = "TooManyOpenFiles",
       .setup = {File("a.zrq", Build({{"m", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting m @ 14 (1 bytes)"}),
       .failure = kTooManyOpen,
       .limits = {{RLIMIT_NOFILE, 4}}});

// DeviceFull writes through a link, so the tree still holds just the link and nothing is listed as
// made. In FileSizeLimit the first block of 32768 bytes fits below 40000; the second puts 7232
// more and stops, and the file keeps all 40000 although the run fails.
TABLE(WriteFails,
      {.name = "DeviceFull",
       .setup = {Symlink("full", "/dev/full"), File("a.zrq", Build({{"full", "x"}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting full @ 17 (1 bytes)"}),
       .failure = kDiskFull},
      // The write that reaches the limit puts what fits; the next one is refused.
      {.name = "FileSizeLimit",
       .setup = {File("a.zrq", Build({{"big", Bytes(65536, 5)}}))},
       .args = {"a.zrq"},
       .out = Lines({"Extracting from a.zrq ...", "Extracting big @ 16 (65536 bytes)"}),
       .failure = kFileTooBig,
       .made = {File("big", Bytes(40000, 5))},
       .limits = {{RLIMIT_FSIZE, 40000}}});

TABLE(
    StandardOutput,
    // Not a console: the lines wait in their buffer while the member's bytes go out.
    {.name = "EmptyNameToPipe",
     .setup = {File("a.zrq", Build({{"", "hello"}, {"after", "x"}}))},
     .args = {"a.zrq"},
     .out = "hello" + Lines({"Extracting from a.zrq ...", "Extracting  @ 23 (5 bytes)",
                             "Extracting after @ 28 (1 bytes)"}),
     .made = {File("after", "x")}},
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
     .stdout_to = Stdout::kFull},
    {.name = "ClosedAtParameterLine", .failure = kNoStdout, .stdout_to = Stdout::kClosed},
    {.name = "ClosedBeforeAnyMember",
     .setup = {File("a.zrq", kExample)},
     .args = {"a.zrq"},
     .failure = kNoStdout,
     .stdout_to = Stdout::kClosed},
    {.name = "ClosedWithEmptyName",
     .setup = {File("a.zrq", Build({{"", "hello"}}))},
     .args = {"a.zrq"},
     .failure = kNoStdout,
     .stdout_to = Stdout::kClosed});

// A name larger than all the address space allowed cannot be held. Built only here, not
// with the tables, which every test process makes.
TEST(Memory, ExhaustedMemoryIsReported) {
  // The limit on address space is 32 MiB and the name alone takes 48 MiB, so reading the directory
  // must fail. The line for the archive is expected because it is printed before that, and the
  // report names a different class than the other failures do.
  RunCase({.args = {"a.zrq"},
           .out = Lines({"Extracting from a.zrq ..."}),
           .failure = kOutOfMemory,
           .limits = {{RLIMIT_AS, 32 << 20}},
           .failure_class = "EOutOfMemory"},
          [](const Scratch& scratch) {
            // Put during prepare, hence before the first snapshot, so the archive itself is
            // expected to survive the run. At a little over 48 MiB it is still below the 2^28
            // bound and is compared by content.
            scratch.Put(File("a.zrq", Build({{std::string(48 << 20, 'n'), "x"}})));
          });
}

// A lock that the test itself holds on its own open file description, as another program
// would.
int Lock(const std::string& path, short type) {
  // Opened for reading and writing because a write lock needs a writable descriptor and a read
  // lock a readable one. O_CLOEXEC keeps the program under test from inheriting the descriptor.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Zeroed on purpose: start 0 with length 0 covers the file to its end however long it grows, and
  // l_pid has to be 0 for this kind of lock.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // The lock belongs to the open file description. An ordinary POSIX lock would be dropped as soon
  // as this process closed any descriptor of the file, which Snapshot does after reading the
  // archive, before the run. F_OFD_SETLK does not wait: a conflicting lock fails at once.
  if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) ADD_FAILURE() << "cannot lock " << path;
  // The caller keeps the descriptor open for as long as the lock has to hold; closing it releases
  // the lock.
  return fd;
}

// The locked archive is passed over with a message and the run goes on to b.zrq, still ending
// normally. Neither file of a.zrq's listing may appear.
TEST(Locks, ArchiveLockedForWritingIsNotAccessible) {
  int fd = -1;
  RunCase({.setup = {File("a.zrq", kExample), File("b.zrq", Build({{"m", "1"}}))},
           .args = {"*.zrq"},
           .out = Lines({"a.zrq not accessible", "Extracting from b.zrq ...",
                         "Extracting m @ 14 (1 bytes)"}),
           .made = {File("m", "1")}},
          [&fd](const Scratch& scratch) { fd = Lock(scratch.Path("a.zrq"), F_WRLCK); });
  // Only now, after RunCase has run the program and checked the tree, may the lock go.
  close(fd);
}

// The counterpart with a shared lock: another reader of the archive must make no difference, so
// the output and files are those of the plain example.
TEST(Locks, ReadersDoNotStopTheOpen) {
  int fd = -1;
  RunCase({.setup = {File("a.zrq", kExample)},
           .args = {"a.zrq"},
           .out = kExampleOut,
           .made = kExampleMade},
          [&fd](const Scratch& scratch) { fd = Lock(scratch.Path("a.zrq"), F_RDLCK); });
  close(fd);
}

// A sparse archive past 2 GiB: the member beyond 2^31 is reached and copied.
TEST(LargeOffsets, MemberPast2GiBIsExtracted) {
  // The refused first member needs no data of its own; its size of 2^31 just moves the offset of
  // far.
  const std::string head =
      Build({}, {.directory = Entry("../hole", 2147483648u) + Entry("far", 5)});
  // The header and two entries take 8 + 12 + 8 = 28 bytes, so far lies at 28 + 2147483648 =
  // 2147483676, beyond what a signed 32-bit offset can hold. The size is cast first, so that the
  // sum is made in off_t.
  const off_t far = static_cast<off_t>(head.size()) + 2147483648;
  RunCase({.args = {"a.zrq"},
           .out = Lines({"Extracting from a.zrq ...", "Skipping ../hole (unsafe name)",
                         "Extracting far @ " + std::to_string(far) + " (5 bytes)"}),
           .made = {File("far", "hello")}},
          [&](const Scratch& scratch) {
            // Written with two pwrite calls instead of Put, which would need the whole 2 GiB in a
            // string. The gap between them is never written and reads as zeros, and on a file
            // system with sparse files it takes almost no space.
            const int fd =
                open(scratch.Path("a.zrq").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            // The ASSERT macros return from the function they stand in, which therefore has to
            // return void; here they leave the lambda only, and RunCase goes on.
            ASSERT_GE(fd, 0);
            ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
            ASSERT_EQ(pwrite(fd, "hello", 5, far), 5);
            close(fd);
          });
}

}  // namespace
