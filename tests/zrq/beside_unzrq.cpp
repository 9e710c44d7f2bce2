/*
 * Unpacks one archive with unzrq into u and with zrq extract into x, two folders prepared alike,
 * and expects the same tree in both but for the differences the case lists.
 */
#include "beside_unzrq.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zrq_test {

void ExpectAsUnzrqLeaves(const BesideUnzrq& c,
                         const std::function<void(const WorkFolder&, const std::string&)>& setup) {
  SCOPED_TRACE(c.name);
  WorkFolder folder;
  folder.Put("a.zrq", zrq::Build(c.members));
  for (const std::string copy : {"u", "x"}) {
    folder.MakeFolder(copy);
    for (const auto& [path, data] : c.before) {
      if (data == "<folder>") {
        folder.MakeFolder(copy + "/" + path);
      } else {
        folder.Put(copy + "/" + path, data);
      }
    }
    // The links come after the files, since a hard link needs its file to exist.
    for (const auto& [link, file] : c.hard_links) {
      std::filesystem::create_hard_link(folder.Path(copy + "/" + file),
                                        folder.Path(copy + "/" + link));
    }
    if (setup) setup(folder, copy);
  }
  const process::Result unpacked = folder.Unzrq({"../a.zrq"}, "u");
  EXPECT_EQ(unpacked.status, 0) << unpacked.err;
  std::vector<std::string> args = {"extract", "-C", "x"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("a.zrq");
  const process::Result run = folder.Zrq(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.err);
  std::map<std::string, std::string> expected = folder.Tree("u");
  // The tree that unzrq left is the standard: a path marked as none is taken out of it, and other
  // data replaces a file's contents or adds a path that unzrq did not leave.
  for (const auto& [path, data] : c.unlike_unzrq) {
    if (data == "<none>") {
      expected.erase(path);
    } else {
      expected[path] = data;
    }
  }
  EXPECT_EQ(folder.Tree("x"), expected);
}

}  // namespace zrq_test
