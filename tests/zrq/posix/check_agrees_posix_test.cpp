// zrq check against unzrq's real run in a copy of the same folder, for names that reach one
// file by more than one way: spellings, links, hard links, and names that reach no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "library_check.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

// A program built for another CPU starts only under the emulator, which the tests that start
// it themselves do not put before it.
#ifdef UNZRQ_EMULATED
#define SKIP_WHEN_EMULATED() GTEST_SKIP() << "started here without the emulator"
#else
#define SKIP_WHEN_EMULATED()
#endif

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
    // A link whose target ends in '/' names a folder, there or not.
    {"ALinkToAMissingFolder", {{"l", "1"}}, [](const WorkFolder& f) { Link(f, "d/", "l"); }},
    {"ALinkToAFolderWithASlash",
     {{"l", "1"}},
     [](const WorkFolder& f) {
       f.MakeFolder("d");
       Link(f, "d/", "l");
     }},
    // The file has a second name outside the folder, which takes the new bytes too.
    {"AHardLinkOutside",
     {{"t", "new"}},
     [](const WorkFolder& f) {
       f.Put("t", "old");
       fs::create_hard_link(f.Path("t"), f.Path("../out/t"));
     }},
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

// Runs check on the archive of `members` in a folder laid out by `lay_out` (none: an empty
// folder, the archive beside it), then unzrq in a copy of it, and compares.
void ExpectAgreement(const std::vector<Member>& members,
                     const std::function<void(const WorkFolder&)>& lay_out) {
  WorkFolder looked, ran;
  fs::create_directory(looked.Path("../out"));
  looked.Put("../out/secret", "secret");
  const bool here = static_cast<bool>(lay_out);
  const std::string archive = here ? "a.zrq" : "../a.zrq";
  looked.Put(archive, Build(members));
  if (here) lay_out(looked);
  // The same folder, and what lies beside it, for unzrq to write into.
  const std::string copy = "cp -a '" + looked.Path("..") + "/.' '" + ran.Path("..") + "'";
  ASSERT_EQ(std::system(copy.c_str()), 0);

  const process::Result check =
      looked.Zrq(here ? std::vector<std::string>{"check", "--json", "--here", archive}
                      : std::vector<std::string>{"check", "--json", archive});
  const process::Result run = ran.Unzrq({archive});
  // The library tells what zrq check tells.
  EXPECT_EQ(LibraryCheckJson(looked.Path(archive),
                             here ? std::optional<std::string>(looked.Path("")) : std::nullopt),
            WithoutSummary(check.out));

  // One object per member the run reaches, in order, before the other system's and the
  // summary.
  std::vector<std::string> lines;
  std::istringstream out(check.out);
  for (std::string line; std::getline(out, line);) {
    if (line.find("\"system\"") == std::string::npos && line.find("summary") == std::string::npos) {
      lines.push_back(line);
    }
  }
  const auto field = [](const std::string& line, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(line, match, std::regex(pattern)) ? match[1].str() : std::string();
  };
  std::vector<std::string> reached;
  std::vector<bool> replaced(members.size());
  std::string stop_code;
  bool outside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string action = field(lines[i], "\"action\":\"(\\w+)\"");
    if (action != "skip") reached.push_back(members[i].name);
    if (action == "stop") stop_code = field(lines[i], "\"code\":(\\d+)");
    const std::string earlier = field(lines[i], "replacing the file of member (\\d+)");
    if (!earlier.empty()) replaced[std::stoul(earlier) - 1] = true;
    outside = outside || lines[i].find("leads outside the folder") != std::string::npos;
  }
  EXPECT_EQ(Matches(run.out, std::regex("Extracting (.*?) @ ")), reached) << check.out;
  EXPECT_EQ(run.status, stop_code.empty() ? 0 : 1) << check.out << run.err;
  if (!stop_code.empty()) {
    EXPECT_NE(run.err.find(ReportText(stop_code)), std::string::npos) << run.err << check.out;
  }
  // The bytes each file holds: those of the last member that reaches it.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (field(lines[i], "\"action\":\"(\\w+)\"") != "write" || replaced[i]) continue;
    if (members[i].name.empty()) continue;
    std::string path = members[i].name;
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_EQ(ran.Read(path), members[i].data) << members[i].name << "\n" << check.out;
  }
  // Whether anything outside the folder changed: through a link that leads out, or through
  // a file's other name, which may lie anywhere.
  const bool changed = ran.Tree("../out") != looked.Tree("../out");
  if (check.out.find("with other names") == std::string::npos) {
    EXPECT_EQ(changed, outside) << check.out;
  } else {
    EXPECT_TRUE(!outside || changed) << check.out;
  }
  const bool lost = std::find(replaced.begin(), replaced.end(), true) != replaced.end() ||
                    outside || !stop_code.empty() ||
                    check.out.find("replacing the file there") != std::string::npos ||
                    check.out.find("with other names") != std::string::npos ||
                    std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                      return line.find("\"action\":\"skip\"") != std::string::npos;
                    }) != 0;
  EXPECT_EQ(check.status, lost ? 1 : 0) << check.out;
}

// A running program cannot be opened for writing: check foretells the stop that unzrq
// meets, and unzrq leaves the program as it was.
TEST(ZrqCheckPosix, ForetellsARunningProgram) {
  SKIP_WHEN_EMULATED();
  WorkFolder folder;
  fs::copy_file("/bin/sleep", folder.Path("prog"));
  fs::permissions(folder.Path("prog"), fs::perms::owner_all);
  folder.Put("a.zrq", Build({{"prog", "new"}}));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(folder.Path("prog").c_str(), "prog", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the program runs from its file.
  for (int wait = 0; wait < 1000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe") == folder.Path("prog")) break;
  }
  const process::Result check = folder.Zrq({"check", "--here", "a.zrq"});
  const process::Result run = folder.Unzrq({"a.zrq"});
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("stop prog: the file is in use by another program (code 32)"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(ReportText("32")), std::string::npos) << run.err;
}

TEST(ZrqCheckPosix, AgreesWithUnzrqWhereNamesMeet) {
  for (const AgreeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectAgreement(c.members, c.lay_out);
  }
}

// Folders made at random, from a fixed seed: what stands under a few names (nothing, a
// file, a folder, a FIFO, a link to a neighbour, to the folder itself, out of it, a hard
// link), and members named by the spellings that reach them.
TEST(ZrqCheckPosix, AgreesWithUnzrqOnAGeneratedSet) {
  const char* const kBases[] = {"a", "d", "l", "t", "h"};
  const char* const kNames[] = {"a",   "./a", "a/",  "a/x", "a//x", "a\\x", "a/./x",
                                "d",   "d/x", "d/.", "l",   "l/x",  "t",    "h",
                                "x/.", "l/a", "d\\", "./t", "t/x",  "h/",   ""};
  std::mt19937 random(20261226);
  const auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<std::pair<std::string, int>> layout;
    for (const char* base : kBases) layout.emplace_back(base, static_cast<int>(pick(9)));
    std::vector<Member> members;
    const std::size_t count = 1 + pick(4);
    for (std::size_t i = 0; i < count; ++i) {
      members.push_back({kNames[pick(std::size(kNames))], std::to_string(i * 7 + 1)});
    }
    const auto lay_out = [&layout](const WorkFolder& f) {
      for (const auto& [base, kind] : layout) {
        const std::string path = f.Path(base);
        // A hard link to "t" may have made it already.
        if (fs::exists(fs::symlink_status(path))) continue;
        switch (kind) {
          case 1:
            f.Put(base, "old");
            break;
          case 2:
            f.MakeFolder(base);
            break;
          case 3:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
          case 4:
            fs::create_symlink(base == std::string("t") ? "a" : "t", path);
            break;
          case 5:
            fs::create_symlink(".", path);
            break;
          case 6:
            fs::create_symlink("../out", path);
            break;
          case 7:
            fs::create_symlink("../out/secret", path);
            break;
          case 8:
            if (!fs::exists(fs::symlink_status(f.Path("t")))) f.Put("t", "old");
            if (base != std::string("t") && fs::is_regular_file(fs::symlink_status(f.Path("t")))) {
              fs::create_hard_link(f.Path("t"), path);
            }
            break;
          default:
            break;
        }
      }
    };
    if (round % 5 == 4) {
      ExpectAgreement(members, nullptr);
    } else {
      ExpectAgreement(members, lay_out);
    }
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace zrq_test
