// zrq check against unzrq's real run in a copy of the same folder, for the names that only
// Windows reads as one file: case, and the dots and spaces that end a part.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "library_check.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

TEST(ZrqCheckWindows, AgreesWithUnzrqOnNamesWindowsMerges) {
  const struct {
    const char* name;
    std::vector<Member> members;
    const char* file;  // where the last member's bytes end up
    std::function<void(const WorkFolder&)> lay_out;
  } rows[] = {
      {"Case", {{"A.txt", "first"}, {"a.txt", "last"}}, "a.txt", nullptr},
      {"CaseOfAFolder",
       {{"Sub\\f", "first"}, {"SUB/F", "last"}},
       "sub/f",
       [](const WorkFolder& f) { f.MakeFolder("sub"); }},
      {"TrailingDot", {{"x.", "first"}, {"x", "last"}}, "x", nullptr},
      {"TrailingDotsAndSpaces", {{"y ", "first"}, {"y. .", "last"}}, "y", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkFolder looked, ran;
    looked.Put("a.zrq", Build(row.members));
    if (row.lay_out) row.lay_out(looked);
    for (const fs::directory_entry& entry : fs::directory_iterator(looked.Path(""))) {
      fs::copy(entry.path(), ran.Path(entry.path().filename().string()),
               fs::copy_options::recursive);
    }
    const process::Result check = looked.Zrq({"check", "--here", "a.zrq"});
    // The library tells what zrq check tells.
    EXPECT_EQ(LibraryCheckJson(looked.Path("a.zrq"), looked.Path("")),
              WithoutSummary(looked.Zrq({"check", "--json", "--here", "a.zrq"}).out));
    const process::Result run = ran.Unzrq({"a.zrq"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ran.Read(row.file), "last");
    EXPECT_NE(check.out.find(", replacing the file of member 1 ("), std::string::npos) << check.out;
    EXPECT_EQ(check.status, 1) << check.out;
    // Without a folder, the same answer from the names alone.
    if (row.lay_out) continue;
    const process::Result names = looked.Zrq({"check", "a.zrq"});
    EXPECT_NE(names.out.find(", replacing the file of member 1 ("), std::string::npos) << names.out;
  }
}

}  // namespace
}  // namespace zrq_test
