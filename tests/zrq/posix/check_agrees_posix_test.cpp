// zrq check against unzrq's real run in a copy of the same folder, for names that reach one
// file by more than one way: spellings, links, hard links, and names that reach no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "work_folder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

struct AgreeCase {
  const char* name;
  std::vector<Member> members;
  // Lays out the folder; none: the run in an empty folder, with the archive outside it.
  std::function<void(const WorkFolder&)> lay_out;
};

void Link(const WorkFolder& folder, const std::string& to, const std::string& at) {
  fs::create_symlink(to, folder.Path(at));
}

const AgreeCase kCases[] = {
    {"DotSlashInAnEmptyFolder", {{"./c", "one"}, {"c", "two"}}, nullptr},
    {"DotSlashHere", {{"./c", "one"}, {"c", "two"}}, [](const WorkFolder&) {}},
    {"DoubleSlash",
     {{"a/b", "one"}, {"a//b", "two"}},
     [](const WorkFolder& f) { f.MakeFolder("a"); }},
    {"DotPart", {{"s/./x", "one"}, {"s/x", "two"}}, [](const WorkFolder& f) { f.MakeFolder("s"); }},
    {"Backslash",
     {{"a/b", "one"}, {"a\\b", "two"}},
     [](const WorkFolder& f) { f.MakeFolder("a"); }},
    {"SymbolicLink",
     {{"t", "one"}, {"s", "two"}},
     [](const WorkFolder& f) {
       f.Put("t", "old");
       Link(f, "t", "s");
     }},
    {"HardLink",
     {{"t", "one"}, {"h", "two"}},
     [](const WorkFolder& f) {
       f.Put("t", "old");
       fs::create_hard_link(f.Path("t"), f.Path("h"));
     }},
    {"LinkToItsFolder",
     {{"x", "one"}, {"dot/x", "two"}},
     [](const WorkFolder& f) { Link(f, ".", "dot"); }},
    {"LinkToAFolder",
     {{"sub/x", "one"}, {"l/x", "two"}},
     [](const WorkFolder& f) {
       f.MakeFolder("sub");
       Link(f, "sub", "l");
     }},
    {"DanglingLink", {{"s", "one"}, {"t", "two"}}, [](const WorkFolder& f) { Link(f, "t", "s"); }},
    {"LinksThatLeadOutside",
     {{"ldir/x", "one"}, {"notes.txt", "two"}},
     [](const WorkFolder& f) {
       Link(f, "../out", "ldir");
       f.Put("../out/secret", "secret");
       Link(f, "../out/secret", "notes.txt");
     }},
    {"DanglingLinkOutside",
     {{"new", "one"}},
     [](const WorkFolder& f) { Link(f, "../out/new", "new"); }},
    {"AFolderIsMissing", {{"ok", "1"}, {"sub/x", "2"}}, nullptr},
    {"AFileWhereAFolderMustBe", {{"x", "1"}, {"x/y", "2"}}, nullptr},
    {"TrailingSlash", {{"d/", "1"}}, nullptr},
    {"TrailingBackslashAfterAFile", {{"b", "1"}, {"b\\", "2"}}, nullptr},
    {"DotAfterAMissingFolder", {{"x/.", "1"}}, nullptr},
    {"TrailingSlashOnAFolder", {{"d/", "1"}}, [](const WorkFolder& f) { f.MakeFolder("d"); }},
    {"DotAfterAFolder", {{"d/.", "1"}}, [](const WorkFolder& f) { f.MakeFolder("d"); }},
    {"DotAfterAFile", {{"f/.", "1"}}, [](const WorkFolder& f) { f.Put("f", "old"); }},
    {"TrailingSlashOnAFile", {{"f/", "1"}}, [](const WorkFolder& f) { f.Put("f", "old"); }},
    {"TrailingSlashOnAFifo",
     {{"p/", "1"}},
     [](const WorkFolder& f) { ASSERT_EQ(mkfifo(f.Path("p").c_str(), 0600), 0); }},
    {"TrailingSlashOnALinkLoop",
     {{"loop/", "1"}},
     [](const WorkFolder& f) { Link(f, "loop", "loop"); }},
    {"ALinkLoop", {{"loop", "1"}}, [](const WorkFolder& f) { Link(f, "loop", "loop"); }},
};

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    // Names as zrq shows them: a backslash doubled.
    found.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\\\)"), "\\"));
  }
  return found;
}

// The text of unzrq's report for a failure code.
std::string ReportText(const std::string& code) {
  if (code == "3") return "Ungültiger Dateiname";
  if (code == "5") return "Dateizugriff verweigert";
  if (code == "100") return "Versuch hinter dem Dateiende zu lesen";
  return "E/A-Fehler " + code;
}

TEST(ZrqCheckPosix, AgreesWithUnzrqWhereNamesMeet) {
  for (const AgreeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WorkFolder looked, ran;
    fs::create_directory(looked.Path("../out"));
    const bool here = static_cast<bool>(c.lay_out);
    const std::string archive = here ? "a.zrq" : "../a.zrq";
    looked.Put(archive, Build(c.members));
    if (here) c.lay_out(looked);
    // The same folder, and what lies beside it, for unzrq to write into.
    const std::string copy = "cp -a '" + looked.Path("..") + "/.' '" + ran.Path("..") + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);

    const process::Result check =
        looked.Zrq(here ? std::vector<std::string>{"check", "--here", archive}
                        : std::vector<std::string>{"check", archive});
    const process::Result run = ran.Unzrq({archive});

    // Which members the run reaches, where it stops, and with which code.
    const std::vector<std::string> reached =
        Matches(check.out, std::regex("(?:^|\n)(?:write|stop) (.*?): "));
    EXPECT_EQ(Matches(run.out, std::regex("Extracting (.*?) @ ")), reached) << check.out;
    const std::vector<std::string> code =
        Matches(check.out, std::regex("\nstop .*\\(code (\\d+)\\)"));
    const std::vector<std::string> first_stop =
        Matches(check.out, std::regex("^stop .*\\(code (\\d+)\\)"));
    const bool stops = !code.empty() || !first_stop.empty();
    EXPECT_EQ(run.status, stops ? 1 : 0) << check.out;
    if (stops) {
      const std::string text = ReportText(code.empty() ? first_stop[0] : code[0]);
      EXPECT_NE(run.err.find(text), std::string::npos) << run.err << check.out;
    }
    // The bytes each file holds: the last member that reaches it.
    const std::vector<std::string> written =
        Matches(check.out, std::regex("(?:^|\n)write (.*?): "));
    std::vector<std::string> replaced =
        Matches(check.out, std::regex("replacing the file of member (\\d+)"));
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      const Member& member = c.members[i];
      if (std::find(written.begin(), written.end(), member.name) == written.end()) continue;
      if (std::find(replaced.begin(), replaced.end(), std::to_string(i + 1)) != replaced.end()) {
        continue;
      }
      std::string path = member.name;
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_EQ(ran.Read(path), member.data) << member.name;
    }
    // Whether anything outside the folder changed.
    const bool outside = check.out.find("leads outside the folder") != std::string::npos;
    EXPECT_EQ(ran.Tree("../out") != looked.Tree("../out"), outside) << check.out;
    const bool lost = !replaced.empty() || outside || stops;
    EXPECT_EQ(check.status, lost ? 1 : 0) << check.out;
  }
}

}  // namespace
}  // namespace zrq_test
