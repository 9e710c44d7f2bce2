// Hostile names through every way in: unzrq, zrq extract, libzrq's zrq_extract, as a
// program linked against the library calls it, and the Python package's extract where the
// tests run natively. Each leaves the same files in its folder and nothing outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq.h"
#include "zrq_builder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Writes every member of the archive into `folder` through the library, as a caller that
// checks nothing itself; the outcome of each.
std::vector<zrq_outcome> ExtractThroughLibrary(const std::string& path, const std::string& folder,
                                               unsigned flags) {
  zrq_archive* opened = nullptr;
  EXPECT_EQ(zrq_open(&opened, path.c_str()), ZRQ_OK) << zrq_error_message(opened);
  std::vector<zrq_outcome> outcomes;
  const auto tell = [](void* ctx, const zrq_member_result* result) {
    static_cast<std::vector<zrq_outcome>*>(ctx)->push_back(result->outcome);
    return 0;
  };
  const zrq_status status = zrq_extract(opened, folder.c_str(), flags, tell, &outcomes);
  EXPECT_EQ(status, ZRQ_ERR_REFUSED) << zrq_error_message(opened);
  zrq_close(opened);
  return outcomes;
}

// The ways each test takes: Python only where it runs beside the tests.
std::vector<std::string> Ways(std::vector<std::string> ways) {
#ifdef UNZRQ_PYTHON
  ways.push_back("python");
  std::sort(ways.begin(), ways.end());
#endif
  return ways;
}

#ifdef UNZRQ_PYTHON
// The same through the Python package, as a script that imports it would go: the outcome
// of each member.
std::vector<zrq_outcome> ExtractThroughPython(const std::string& path, const std::string& folder,
                                              const std::string& existing) {
  const char* const script =
      "import os, sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "os.environ['ZRQ_LIBRARY'] = sys.argv[2]\n"
      "import zrq\n"
      "try:\n"
      "    results = zrq.open(sys.argv[3]).extract(sys.argv[4], existing=sys.argv[5])\n"
      "except zrq.Error as error:\n"
      "    results = error.results\n"
      "print(''.join(str(int(r.outcome)) for r in results))\n";
  const process::Result run = process::Run(
      UNZRQ_PYTHON, {"-c", script, UNZRQ_PYTHON_PATH, ZRQ_LIBRARY_FILE, path, folder, existing});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<zrq_outcome> outcomes;
  for (const char c : run.out) {
    if (c >= '0' && c <= '9') outcomes.push_back(static_cast<zrq_outcome>(c - '0'));
  }
  return outcomes;
}
#endif

struct Name {
  std::string name;
  bool written;  // on this system
};

TEST(EveryWayIn, NoNameLeadsOutOfTheFolder) {
  const Name names[] = {
      {"../escaped.txt", false},
      {"sub/../../escaped2.txt", false},
      {"sub\\..\\..\\escaped3.txt", false},
      {"..", false},
      {"/absolute.txt", false},
      {"\\absolute2.txt", false},
      {"C:drive.txt", false},
      {"c:\\drive2.txt", false},
      {"sub/aux", !kWindows},
      {"nul.txt", !kWindows},
      {"COM1", !kWindows},
      {"sub/file.txt:stream", !kWindows},
      {std::string(300, 'n'), false},
      {"sub/kept.txt", true},
      {"kept.txt", true},
  };
  std::vector<zrq::Member> members;
  Tree written = {{"sub", "<folder>"}};
  std::vector<bool> expected;
  for (const Name& name : names) {
    members.push_back({name.name, "data of " + name.name});
    expected.push_back(name.written);
    if (name.written) written[name.name] = "data of " + name.name;
  }
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build(members));
  for (const std::string& way : Ways({"unzrq", "zrq", "library"})) folder.MakeFolder(way + "/sub");

  const process::Result unpacked = folder.Unzrq({"../a.zrq"}, "unzrq");
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  const process::Result extracted = folder.Zrq({"extract", "-C", "zrq", "a.zrq"});
  EXPECT_EQ(extracted.status, 1) << extracted.err;
  const std::vector<zrq_outcome> outcomes =
      ExtractThroughLibrary(folder.Path("a.zrq"), folder.Path("library"), 0);
  ASSERT_EQ(outcomes.size(), expected.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i], expected[i] ? ZRQ_WRITTEN : ZRQ_REFUSED) << names[i].name;
  }
#ifdef UNZRQ_PYTHON
  EXPECT_EQ(ExtractThroughPython(folder.Path("a.zrq"), folder.Path("python"), "stop"), outcomes);
#endif
  for (const std::string& way : Ways({"unzrq", "zrq", "library"})) {
    EXPECT_EQ(folder.Tree(way), written) << way;
  }
  // Nothing beside the folders, nor above the work folder.
  std::vector<std::string> above;
  for (const auto& entry : fs::directory_iterator(fs::path(folder.Path("")).parent_path())) {
    above.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(above, std::vector<std::string>{"work"});
  EXPECT_EQ(folder.Names(), Ways({"a.zrq", "library", "unzrq", "zrq"}));
}

#ifndef _WIN32
// Links in the folder, to a folder and a file outside, to nothing, and a second name of a
// file outside: zrq extract and the writer alone write through none of them, and what lies
// outside keeps its bytes.
TEST(EveryWayIn, NoLinkLeadsOutOfTheFolder) {
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build({{"out/x", "1"},
                                  {"dangling", "2"},
                                  {"file_link", "3"},
                                  {"second_name", "4"},
                                  {"kept", "5"}}));
  folder.MakeFolder("outside");
  folder.Put("outside/file", "outside");
  const Tree expected = {{"dangling", "-> ../nowhere"},
                         {"file_link", "-> ../outside/file"},
                         {"kept", "5"},
                         {"out", "-> ../outside"},
                         {"second_name", "4"}};
  for (const std::string& way : Ways({"zrq", "library"})) {
    folder.MakeFolder(way);
    fs::create_directory_symlink("../outside", folder.Path(way + "/out"));
    fs::create_symlink("../nowhere", folder.Path(way + "/dangling"));
    fs::create_symlink("../outside/file", folder.Path(way + "/file_link"));
    fs::create_hard_link(folder.Path("outside/file"), folder.Path(way + "/second_name"));
  }
  const process::Result run = folder.Zrq({"extract", "--overwrite", "-C", "zrq", "a.zrq"});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<zrq_outcome> outcomes =
      ExtractThroughLibrary(folder.Path("a.zrq"), folder.Path("library"), ZRQ_OVERWRITE);
  EXPECT_EQ(outcomes, (std::vector<zrq_outcome>{ZRQ_REFUSED, ZRQ_REFUSED, ZRQ_REFUSED, ZRQ_WRITTEN,
                                                ZRQ_WRITTEN}));
#ifdef UNZRQ_PYTHON
  EXPECT_EQ(ExtractThroughPython(folder.Path("a.zrq"), folder.Path("python"), "overwrite"),
            outcomes);
#endif
  for (const std::string& way : Ways({"zrq", "library"})) {
    EXPECT_EQ(folder.Tree(way), expected) << way;
  }
  EXPECT_EQ(folder.Tree("outside"), (Tree{{"file", "outside"}}));
  EXPECT_EQ(folder.Names(), Ways({"a.zrq", "library", "outside", "zrq"}));
}
#endif

}  // namespace
}  // namespace zrq_test
