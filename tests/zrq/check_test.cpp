// zrq check: what a run of unzrq would do, told without writing anything, and what unzrq
// then does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_check.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

// One archive, what lies beside it, and what check must say of it. Three tests walk the same
// cases, so a new case has to hold for check's text, for unzrq itself where its args qualify, and
// for the library.
struct CheckCase {
  const char* name;
  std::vector<Member> members;
  zrq::Layout layout = {};
  std::vector<std::string> folders = {};  // made beside the archive, before the files
  std::vector<std::string> files = {};    // put beside the archive, empty
  // The words after "check". TheLibraryAgrees works out the folder from their shape: --here comes
  // first, or there are exactly two words, the archive and a folder. Any other shape needs a
  // change there too.
  std::vector<std::string> args = {"a.zrq"};
  std::string out = {};
  // 1 when a member is skipped, when the run stops, or when a file is replaced without
  // --replace-ok.
  int status = 0;
};

const std::vector<Member> kTwo = {{"a.txt", "abc"}, {"b", "xy"}};
// The summary's opening when both members of kTwo are written; cases add the count of replaced
// files to it. It has to stay above kCases, which copies it while being initialized.
const std::string kTwoWritten = "summary: 2 written, 0 skipped, 0 replaced by a later member";

// A cut member keeps only whole blocks: with 69999 of 70000 bytes there, big's file gets 65536 and
// the 4463 after them are dropped, while b, with 1 byte of 2, gets an empty file. A stop ends the
// list, so later members get no line. A member that replaces an earlier one still counts as
// written: ANameTwice has 3 written and 1 replaced. Backslashes in names are doubled in the
// output, and a directory cut short gives a stop line with no name.
const CheckCase kCases[] = {
    {.name = "WholeArchive",
     .members = kTwo,
     .out = Lines({"write a.txt: 3 bytes", "write b: 2 bytes", kTwoWritten})},
    {.name = "CutInsideTheLastMember",
     .members = kTwo,
     .layout = {.data_length = 4},
     .out = Lines({"write a.txt: 3 bytes",
                   "stop b: its data is cut short: 1 of 2 bytes missing, its file keeps 0 bytes "
                   "(code 100)",
                   "summary: 1 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 2"}),
     .status = 1},
    {.name = "CutAfterWholeBlocks",
     .members = {{"big", std::string(70000, 'b')}},
     .layout = {.data_length = 69999},
     .out = Lines({"stop big: its data is cut short: 1 of 70000 bytes missing, its file keeps "
                   "65536 bytes (code 100)",
                   "summary: 0 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 1"}),
     .status = 1},
    // A file there that the run replaces is counted, and is a problem unless it is wanted.
    {.name = "HereReplacesAFile",
     .members = kTwo,
     .files = {"a.txt"},
     .args = {"--here", "a.zrq"},
     .out = Lines({"write a.txt: 3 bytes, replacing the file there", "write b: 2 bytes",
                   kTwoWritten + ", 1 of the files there replaced"}),
     .status = 1},
    {.name = "ReplacingIsWanted",
     .members = kTwo,
     .files = {"a.txt", "b"},
     .args = {"--here", "--replace-ok", "a.zrq"},
     .out = Lines({"write a.txt: 3 bytes, replacing the file there",
                   "write b: 2 bytes, replacing the file there",
                   kTwoWritten + ", 2 of the files there replaced"})},
    {.name = "AFolderArgument",
     .members = kTwo,
     .folders = {"in"},
     .files = {"b", "in/b"},
     .args = {"a.zrq", "in"},
     .out = Lines({"write a.txt: 3 bytes", "write b: 2 bytes, replacing the file there",
                   kTwoWritten + ", 1 of the files there replaced"}),
     .status = 1},
    // A member cut short still makes its file: the earlier member's file is lost.
    {.name = "ACutMemberTruncatesAnEarlierFile",
     .members = {{"a", "1"}, {"a", "22"}},
     .layout = {.data_length = 2},
     .out = Lines({"write a: 1 byte",
                   "stop a: its data is cut short: 1 of 2 bytes missing, its file keeps 0 bytes "
                   "(code 100)",
                   "summary: 1 written, 0 skipped, 1 replaced by a later member, the run stops "
                   "at member 2"}),
     .status = 1},
    {.name = "WithoutAFolderNothingThereIsLookedAt",
     .members = kTwo,
     .folders = {"b"},
     .out = Lines({"write a.txt: 3 bytes", "write b: 2 bytes", kTwoWritten})},
    {.name = "AFolderInTheWay",
     .members = kTwo,
     .folders = {"b"},
     .args = {"--here", "a.zrq"},
     .out = Lines({"write a.txt: 3 bytes", "stop b: a folder of this name is in the way (code 5)",
                   "summary: 1 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 2"}),
     .status = 1},
    {.name = "AMissingFolder",
     .members = {{"sub/x", "1"}},
     .args = {"--here", "a.zrq"},
     .out = Lines({"stop sub/x: no such folder (code 3)",
                   "summary: 0 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 1"}),
     .status = 1},
    {.name = "AFolderThatIsThere",
     .members = {{"sub/x", "1"}},
     .folders = {"sub"},
     .args = {"--here", "a.zrq"},
     .out = Lines(
         {"write sub/x: 1 byte", "summary: 1 written, 0 skipped, 0 replaced by a later member"})},
    {.name = "TheArchiveItself",
     .members = {{"a.zrq", "1"}},
     .args = {"--here", "a.zrq"},
     .out = Lines({"stop a.zrq: it is the archive itself, which stays open (code 32)",
                   "summary: 0 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 1"}),
     .status = 1},
    {.name = "AnEarlierMembersFileWhereAFolderIsNeeded",
     .members = {{"x", "1"}, {"x/y", "2"}},
     .out = Lines({"write x: 1 byte",
                   "stop x/y: the file of member 1 (x) stands where a folder is needed (code 3)",
                   "summary: 1 written, 0 skipped, 0 replaced by a later member, the run stops at "
                   "member 2"}),
     .status = 1},
    {.name = "SkippedNames",
     .members = {{"../up", "1"},
                 {"/abs", "2"},
                 {"..\\back", "3"},
                 {std::string(260, 'n'), "4"},
                 {"ok", "5"}},
     .out =
         Lines({"skip ../up: outside the folder", "skip /abs: outside the folder",
                "skip ..\\\\back: outside the folder",
                "skip " + std::string(260, 'n') + ": the name is too long (260 bytes, at most 259)",
                "write ok: 1 byte", "summary: 1 written, 4 skipped, 0 replaced by a later member"}),
     .status = 1},
    {.name = "ANameTwice",
     .members = {{"a", "1"}, {"b", "2"}, {"a", "33"}},
     .out = Lines({"write a: 1 byte", "write b: 1 byte",
                   "write a: 2 bytes, replacing the file of member 1 (a)",
                   "summary: 3 written, 0 skipped, 1 replaced by a later member"}),
     .status = 1},
    {.name = "TheEmptyNameIsStandardOutput",
     .members = {{"", "x"}},
     .out = Lines({"write : 1 byte to standard output",
                   "summary: 1 written, 0 skipped, 0 replaced by a later member"})},
    {.name = "ADirectoryCutShort",
     .members = kTwo,
     .layout = {.dir_size = 100},
     .out = Lines({"stop: the directory is cut short: the file ends inside entry 3, which begins "
                   "at byte 24; nothing is written"}),
     .status = 1},
};

// Folders are made before files because a file may lie in one of them, as in/b does in
// AFolderArgument.
void LayOut(const WorkFolder& folder, const CheckCase& c) {
  folder.Put("a.zrq", Build(c.members, c.layout));
  for (const std::string& name : c.folders) folder.MakeFolder(name);
  for (const std::string& file : c.files) folder.Put(file, "");
}

TEST(ZrqCheck, TellsWhatARunWouldDo) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    LayOut(folder, c);
    // Taken after the layout and compared again after the run, so a file that check made, changed
    // or removed would fail the case.
    const auto before = folder.Tree();
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.out, c.out);
    // Skips and stops are check's findings and belong on standard output; standard error stays
    // empty even when the status is 1.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(folder.Tree(), before);
  }
}

// The names of check's lines that begin with `verb`.
std::vector<std::string> Named(const std::string& out, const std::string& verb) {
  // Walks the output line by line, relying on every line ending in a newline.
  std::vector<std::string> names;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    // The space after the verb matters: "stop: the directory is cut short" concerns the whole
    // archive, names no member, and so does not match "stop ".
    if (line.rfind(verb + " ", 0) == 0) {
      // The name ends at the first ": ". In "write a.txt: 3 bytes" that is at 11, and 11 - 5 - 1
      // gives the 5 characters of a.txt; "write : 1 byte" gives the empty name. A case whose name
      // holds ": " would be cut short here.
      names.push_back(line.substr(verb.size() + 1, line.find(": ") - verb.size() - 1));
    }
    start = end + 1;
  }
  return names;
}

// The names after "Extracting " in unzrq's member lines.
std::vector<std::string> Extracted(const std::string& out) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < out.size();) {
    // unzrq's lines end in "\r\n", hence the step of 2 below, where check's lines need 1.
    const std::size_t end = out.find("\r\n", start);
    const std::string line = out.substr(start, end - start);
    // Lines starting "Extracting from " are not taken as member lines, so no case can have a
    // member whose name starts with "from ".
    if (line.rfind("Extracting ", 0) == 0 && line.rfind("Extracting from ", 0) != 0) {
      // 11 is the length of "Extracting ". Searching for " @ " from the end keeps a name that
      // holds " @ " itself in one piece.
      names.push_back(line.substr(11, line.rfind(" @ ") - 11));
    }
    start = end + 2;
  }
  return names;
}

// What check foretells in the folder, unzrq does there: the members it starts, and
// whether it fails.
TEST(ZrqCheck, AgreesWithUnzrq) {
  // Only cases that unzrq can repeat by running in the work folder are used; those with another
  // folder or with --replace-ok are passed over.
  for (const CheckCase& c : kCases) {
    if (c.args != std::vector<std::string>{"--here", "a.zrq"} &&
        c.args != std::vector<std::string>{"a.zrq"}) {
      continue;
    }
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    LayOut(folder, c);
    // --here is given even where the case leaves it out, because unzrq meets whatever lies in the
    // folder. In WithoutAFolderNothingThereIsLookedAt the folder b therefore becomes a stop here,
    // so c.out and c.status cannot be used. check has to go first, while the folder is still as
    // laid out.
    const process::Result check = folder.Zrq({"check", "--here", "a.zrq"});
    const process::Result run = folder.Unzrq({"a.zrq"});
    std::vector<std::string> started = Named(check.out, "write");
    const std::vector<std::string> stopped = Named(check.out, "stop");
    // unzrq also announces the member it fails on, so that one counts as started. Adding it last
    // keeps the archive's order, since nothing follows a stop.
    started.insert(started.end(), stopped.begin(), stopped.end());
    // A stop for the whole archive comes before any member, so there are no names to compare, only
    // the status.
    if (check.out.rfind("stop: ", 0) != 0) {
      EXPECT_EQ(Extracted(run.out), started);
    }
    // Skipped and replaced members make check return 1 but leave unzrq at 0; only a stop makes it
    // fail. The word is looked for in the whole output, so a member name containing "stop" would
    // upset this.
    EXPECT_EQ(run.status, check.out.find("stop") != std::string::npos ? 1 : 0);
  }
}

// libzrq's zrq_check gives zrq check --json's lines, in every case above.
TEST(ZrqCheck, TheLibraryAgrees) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    LayOut(folder, c);
    std::vector<std::string> args = {"check", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const process::Result run = folder.Zrq(args);
    // Left unset when the case names no folder, matching a check that looks at nothing on disk.
    // --here becomes the work folder itself, and a second word the folder of that name in it.
    std::optional<std::string> in;
    if (c.args.front() == "--here") in = folder.Path("");
    if (c.args.size() == 2 && c.args.front() != "--here") in = folder.Path(c.args.back());
    // The summary line is taken off zrq's output first, leaving the other lines to be compared
    // with the library's.
    EXPECT_EQ(LibraryCheckJson(folder.Path("a.zrq"), in), WithoutSummary(run.out));
  }
}

// "." is the very folder --here means, yet giving both is still refused, with status 2 and not the
// 1 of a problem found in the archive.
TEST(ZrqCheck, AFolderTwiceIsTrouble) {
  WorkFolder folder;
  folder.Put("a.zrq", Build(kTwo));
  const process::Result run = folder.Zrq({"check", "--here", "a.zrq", "."});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.err,
      Lines({"zrq: check: --here and a folder both name the folder (try 'zrq check --help')"}));
}

}  // namespace
}  // namespace zrq_test
