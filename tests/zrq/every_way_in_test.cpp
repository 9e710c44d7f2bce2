// Hostile names through every way in: unzrq, zrq extract, and the disk writer called as a
// program linked against the core would call it. Each leaves the same files in its folder
// and nothing outside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/disk_writer.h"
#include "work_folder.h"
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

// Writes every member of the archive into `folder` through the writer alone, as a caller
// that checks nothing itself; the outcome of each.
std::vector<archive::DiskWriter::Outcome> WriteDirectly(const std::string& path,
                                                        const std::string& folder,
                                                        archive::Existing existing) {
  archive::Archive opened;
  EXPECT_EQ(opened.Open(path), platform::kSuccess);
  EXPECT_TRUE(opened.CheckHeader());
  opened.ReadDirectory();
  archive::DiskWriter writer(opened, existing);
  EXPECT_EQ(writer.Open(folder), platform::kSuccess);
  std::vector<archive::DiskWriter::Outcome> outcomes;
  for (std::size_t i = 0; i < opened.Entries().Count(); ++i) {
    archive::Obstacle why;
    outcomes.push_back(writer.Write(opened.Entries()[i], nullptr, why));
  }
  return outcomes;
}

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
  for (const std::string way : {"unzrq", "zrq", "writer"}) folder.MakeFolder(way + "/sub");

  const process::Result unpacked = folder.Unzrq({"../a.zrq"}, "unzrq");
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  const process::Result extracted = folder.Zrq({"extract", "-C", "zrq", "a.zrq"});
  EXPECT_EQ(extracted.status, 1) << extracted.err;
  const std::vector<archive::DiskWriter::Outcome> outcomes =
      WriteDirectly(folder.Path("a.zrq"), folder.Path("writer"), archive::Existing::kStop);
  ASSERT_EQ(outcomes.size(), expected.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i],
              expected[i] ? archive::DiskWriter::kWritten : archive::DiskWriter::kRefused)
        << names[i].name;
  }
  for (const std::string way : {"unzrq", "zrq", "writer"}) {
    EXPECT_EQ(folder.Tree(way), written) << way;
  }
  // Nothing beside the folders, nor above the work folder.
  std::vector<std::string> above;
  for (const auto& entry : fs::directory_iterator(fs::path(folder.Path("")).parent_path())) {
    above.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(above, std::vector<std::string>{"work"});
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.zrq", "unzrq", "writer", "zrq"}));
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
  for (const std::string way : {"zrq", "writer"}) {
    folder.MakeFolder(way);
    fs::create_directory_symlink("../outside", folder.Path(way + "/out"));
    fs::create_symlink("../nowhere", folder.Path(way + "/dangling"));
    fs::create_symlink("../outside/file", folder.Path(way + "/file_link"));
    fs::create_hard_link(folder.Path("outside/file"), folder.Path(way + "/second_name"));
  }
  const process::Result run = folder.Zrq({"extract", "--overwrite", "-C", "zrq", "a.zrq"});
  EXPECT_EQ(run.status, 1) << run.err;
  using Outcome = archive::DiskWriter::Outcome;
  const std::vector<Outcome> outcomes =
      WriteDirectly(folder.Path("a.zrq"), folder.Path("writer"), archive::Existing::kOverwrite);
  EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::kRefused, Outcome::kRefused, Outcome::kRefused,
                                            Outcome::kWritten, Outcome::kWritten}));
  for (const std::string way : {"zrq", "writer"}) EXPECT_EQ(folder.Tree(way), expected) << way;
  EXPECT_EQ(folder.Tree("outside"), (Tree{{"file", "outside"}}));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.zrq", "outside", "writer", "zrq"}));
}
#endif

}  // namespace
}  // namespace zrq_test
