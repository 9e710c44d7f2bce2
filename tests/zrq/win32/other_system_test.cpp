// What zrq check on Windows tells of its own run, and of a run on POSIX.
#include <gtest/gtest.h>

#include "work_folder.h"

namespace zrq_test {
namespace {

TEST(ZrqCheck, JudgesNamesAsWindowsDoes) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"CON", "1"}, {"ab:c", "2"}, {"A.txt", "3"}, {"a.txt", "4"}}));
  const process::Result run = folder.Zrq({"check", "a.zrq"});
  const std::string device =
      ": a part that Windows reads as a device, a stream or a folder of dots";
  EXPECT_EQ(
      run.out,
      Lines({"skip CON" + device, "skip ab:c" + device, "write A.txt: 1 byte",
             "write a.txt: 1 byte, replacing the file of member 3 (A.txt)",
             "on POSIX, write CON: 1 byte", "on POSIX, write ab:c: 1 byte",
             "on POSIX, write a.txt: 1 byte, a file of its own, not the file of member 3 (A.txt)",
             "summary: 2 written, 2 skipped, 1 replaced by a later member"}));
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace zrq_test
