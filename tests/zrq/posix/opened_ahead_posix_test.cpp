// Inputs opened ahead by workers and stopped early, as a run that fails is: what was opened
// ahead and what was handed back are closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "work_folder.h"
#include "zrq/opened_ahead.h"

namespace zrq_test {
namespace {

std::size_t OpenFiles() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST(OpenedAheadPosix, LeavesNothingOpenWhenStoppedEarly) {
  WorkFolder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string name = "f";
    name.append(std::to_string(i));
    folder.Put(name, "data");
    names.push_back(folder.Path(name));
  }
  const std::size_t before = OpenFiles();
  for (const std::size_t taken : {0, 1, 40, 299}) {
    SCOPED_TRACE(taken);
    {
      zrq::OpenedAhead ahead(names);
      for (std::size_t i = 0; i < taken; ++i) {
        const zrq::OpenedAhead::Opened opened = ahead.Take();
        ASSERT_TRUE(opened.in.IsOpen());
        // Handed back, or closed by the caller itself.
        i % 2 == 0 ? ahead.Close(opened.in) : static_cast<void>(platform::Close(opened.in));
      }
    }
    EXPECT_EQ(OpenFiles(), before);
  }
}

}  // namespace
}  // namespace zrq_test
