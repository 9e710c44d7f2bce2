// zrq extract: into a folder, both separators, what exists left alone unless asked, and
// nothing half written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "beside_unzrq.h"
#include "work_folder.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

using Tree = std::map<std::string, std::string>;

// Every field has a default, so a case states only what matters to it: one that leaves out err
// demands an empty err. C++ wants designated initializers in the order of the fields, so a new
// field belongs where its initializers will stand.
struct Case {
  std::string name = "";
  std::string archive = "";
  std::vector<std::string> options = {};  // before the archive
  std::vector<std::string> members = {};  // after it
  Tree before = {};                       // in the folder unpacked into, "<folder>" for a folder
  int status = 0;
  Tree after = {};
  std::string out = "";
  std::string err = "";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing case is then shown by its name.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ZrqExtract : public testing::TestWithParam<Case> {};

// Each case alike with one worker and with several.
TEST_P(ZrqExtract, LeavesWhatItShould) {
  const Case& c = GetParam();
  // Each count of workers gets a new folder, as files left by the run before would count as
  // existing ones. The expectations are the same for all three, so neither the messages nor their
  // order may depend on the workers.
  for (const char* jobs : {"1", "2", "8"}) {
    SCOPED_TRACE(std::string("-j ").append(jobs));
    WorkFolder folder;
    folder.Put("a.zrq", c.archive);
    folder.MakeFolder("x");
    // The map is sorted, so a folder comes before what lies in it: "a" before "a/b".
    for (const auto& [path, data] : c.before) {
      // The trees expected afterwards mark a folder with the same text, so a file holding exactly
      // this text cannot be set up here.
      if (data == "<folder>") {
        folder.MakeFolder("x/" + path);
      } else {
        folder.Put("x/" + path, data);
      }
    }
    // Options go before the archive and member names after it, as in extract -j 2 -C x --overwrite
    // a.zrq.
    std::vector<std::string> args = {"extract", "-j", jobs, "-C", "x"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.zrq");
    args.insert(args.end(), c.members.begin(), c.members.end());
    const process::Result run = folder.Zrq(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // The whole tree is compared, so a leftover file or folder fails the case as surely as a
    // missing one.
    EXPECT_EQ(folder.Tree("x"), c.after);
    EXPECT_EQ(folder.Read("a.zrq"), c.archive);
  }
}

// The cases put their obstacle at b, the second member. A run that looked for existing files only
// on reaching each member would already have written a.txt, which AnExistingFileStopsBeforeWriting
// would notice.
const std::string kTwo = zrq::Build({{"a.txt", "abc"}, {"b", "xy"}});
const std::string kExists = Lines(
    {"zrq: b: a file of that name exists (--overwrite replaces it, --skip-existing keeps it)"});

// An existing file, without an option for it, stops the run before anything is written; a refused
// member costs status 1, but the others are still written. In AMemberCutShortIsRemoved the data
// end after 3 + 50000 bytes: a.txt is whole, big has 50000 of its 70000 bytes, and c would begin
// past the end. In ADirectoryCutShortWritesNothing the 8 bytes of header and the 10 of the entry
// for a.txt put entry 2 at byte 18. Names of cases become names of tests, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZrqExtract,
    testing::ValuesIn(std::vector<Case>{
        {.name = "AllMembersSilently",
         .archive = kTwo,
         .status = 0,
         .after = {{"a.txt", "abc"}, {"b", "xy"}}},
        {.name = "BothSeparatorsMakeFolders",
         .archive = zrq::Build({{"a\\b\\c.txt", "1"}, {"a/d", "2"}, {"./e//f", "3"}}),
         .before = {{"a", "<folder>"}},
         .status = 0,
         .after = {{"a", "<folder>"},
                   {"a/b", "<folder>"},
                   {"a/b/c.txt", "1"},
                   {"a/d", "2"},
                   {"e", "<folder>"},
                   {"e/f", "3"}}},
        {.name = "OneLinePerMemberWithV",
         .archive = kTwo,
         .options = {"-v"},
         .status = 0,
         .after = {{"a.txt", "abc"}, {"b", "xy"}},
         .out = Lines({"a.txt", "b"})},
        {.name = "NamedMembersOnly",
         .archive = zrq::Build({{"a.txt", "abc"}, {"s\\b", "xy"}}),
         .members = {"s/b"},
         .status = 0,
         .after = {{"s", "<folder>"}, {"s/b", "xy"}}},
        {.name = "ANamedMemberIsMatchedAsFilesGoByNames",
         .archive = zrq::Build({{"./c", "first"}, {"c", "last"}, {"s/b", "xy"}}),
         .members = {"c", "s//b"},
         .status = 0,
         .after = {{"c", "last"}, {"s", "<folder>"}, {"s/b", "xy"}}},
        {.name = "NamesOfFoldersAreRefused",
         .archive = zrq::Build({{"d/", "1"}, {"b\\", "2"}, {"ok", "3"}}),
         .status = 1,
         .after = {{"ok", "3"}},
         .err = Lines({"zrq: d/: ends in a separator, so it names no file, not written",
                       "zrq: b\\\\: ends in a separator, so it names no file, not written"})},
        {.name = "AMemberNotThereIsToldAndTheRestWritten",
         .archive = kTwo,
         .members = {"a.txt", "c"},
         .status = 1,
         .after = {{"a.txt", "abc"}},
         .err = Lines({"zrq: c: not in a.zrq"})},
        {.name = "AnExistingFileStopsBeforeWriting",
         .archive = kTwo,
         .before = {{"b", "old"}},
         .status = 1,
         .after = {{"b", "old"}},
         .err = kExists},
        {.name = "SkipExistingKeepsIt",
         .archive = kTwo,
         .options = {"--skip-existing"},
         .before = {{"b", "old"}},
         .status = 0,
         .after = {{"a.txt", "abc"}, {"b", "old"}}},
        {.name = "OverwriteReplacesIt",
         .archive = kTwo,
         .options = {"--overwrite"},
         .before = {{"b", "old"}},
         .status = 0,
         .after = {{"a.txt", "abc"}, {"b", "xy"}}},
        {.name = "AFolderInTheWayIsRefused",
         .archive = kTwo,
         .options = {"--overwrite"},
         .before = {{"b", "<folder>"}},
         .status = 1,
         .after = {{"a.txt", "abc"}, {"b", "<folder>"}},
         .err = Lines({"zrq: b: something other than a file is there, not written"})},
        {.name = "AFileWhereAFolderMustBe",
         .archive = zrq::Build({{"f/x", "1"}, {"b", "xy"}}),
         .before = {{"f", "file"}},
         .status = 1,
         .after = {{"f", "file"}, {"b", "xy"}},
         .err = Lines({"zrq: f/x: f is not a folder, not written"})},
        {.name = "UnsafeNamesAreNotWritten",
         .archive = zrq::Build({{"../up", "1"}, {"/abs", "2"}, {"", "3"}, {"b", "xy"}}),
         .status = 1,
         .after = {{"b", "xy"}},
         .err = Lines({"zrq: ../up: outside the folder, not written",
                       "zrq: /abs: outside the folder, not written",
                       "zrq: : no name to write it under"})},
        {.name = "TheLastOfOneNameWins",
         .archive = zrq::Build({{"b", "1"}, {"a.txt", "abc"}, {"b", "2"}}),
         .status = 0,
         .after = {{"a.txt", "abc"}, {"b", "2"}}},
        {.name = "AMemberCutShortIsRemoved",
         .archive = zrq::Build({{"a.txt", "abc"}, {"big", Bytes(70000, 2)}, {"c", "z"}},
                               {.data_length = 3 + 50000}),
         .status = 1,
         .after = {{"a.txt", "abc"}},
         .err =
             Lines({"zrq: big: cut short: the archive ends inside its data; its file is removed"})},
        {.name = "ADirectoryCutShortWritesNothing",
         .archive = zrq::Build({{"a.txt", "abc"}}, {.dir_size = 40}),
         .status = 1,
         .after = {},
         .err = Lines({"zrq: a.zrq: the directory is cut short: the file ends inside entry 2, "
                       "which begins at byte 18"})},
    }),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Members whose names reach one file are one target, of which the last is written.
TEST(ZrqExtract, LeavesWhatUnzrqLeavesOfNamesForOneFile) {
  // Only the tail of the line: the row that uses it puts "zrq: h2:" in front. It hides the kExists
  // above, which is the full line for b.
  const std::string kExists =
      " a file of that name exists (--overwrite replaces it, "
      "--skip-existing keeps it)";
  // In the hard link rows h1 and h2 are two names of one file on disk, hence one target: "first"
  // is not written, and the message names h2 alone, the last member.
  const BesideUnzrq rows[] = {
      {.name = "dot slash", .members = {{"./c", "first"}, {"c", "last"}}},
      {.name = "dot slash, skipping existing files",
       .members = {{"./c", "first"}, {"c", "last"}},
       .options = {"--skip-existing"}},
      {.name = "two slashes",
       .members = {{"a//b", "first"}, {"a/b", "last"}},
       .before = {{"a", "<folder>"}}},
      {.name = "a dot part",
       .members = {{"s/./x", "first"}, {"s/x", "last"}},
       .before = {{"s", "<folder>"}}},
      {.name = "a backslash",
       .members = {{"a\\b", "first"}, {"a/b", "last"}},
       .before = {{"a", "<folder>"}}},
      // unzrq writes through the link to the old file; zrq replaces only the last name.
      {.name = "a hard link pair, replaced",
       .members = {{"h1", "first"}, {"h2", "last"}},
       .options = {"--overwrite"},
       .before = {{"h1", "old"}},
       .hard_links = {{"h2", "h1"}},
       .unlike_unzrq = {{"h1", "old"}}},
      {.name = "a hard link pair, kept",
       .members = {{"h1", "first"}, {"h2", "last"}},
       .before = {{"h1", "old"}},
       .hard_links = {{"h2", "h1"}},
       .status = 1,
       .err = Lines({"zrq: h2:" + kExists}),
       .unlike_unzrq = {{"h1", "old"}, {"h2", "old"}}},
  };
  for (const BesideUnzrq& row : rows) ExpectAsUnzrqLeaves(row);
}

// One member bears the name of the archive being read. --overwrite is given so that the refusal
// cannot be the ordinary one for existing files.
TEST(ZrqExtractHere, UnpacksIntoTheCurrentFolderAndNeverOverTheArchive) {
  WorkFolder folder;
  const std::string archive = zrq::Build({{"a.zrq", "evil"}, {"b", "xy"}});
  folder.Put("a.zrq", archive);
  const process::Result run = folder.Zrq({"extract", "--overwrite", "a.zrq"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Lines({"zrq: a.zrq: the archive itself is there, not written"}));
  // The refusal costs only that member: b is still written, and the archive keeps its bytes.
  EXPECT_EQ(folder.Tree(), (Tree{{"a.zrq", archive}, {"b", "xy"}}));
}

}  // namespace
}  // namespace zrq_test
