// What zrq check on POSIX tells of a run on Windows.
#include <gtest/gtest.h>

#include "work_folder.h"

namespace zrq_test {
namespace {

TEST(ZrqCheck, TellsWhatWindowsWouldDoOtherwise) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"CON", "1"}, {"ab:c", "2"}, {"A.txt", "3"}, {"a.txt", "4"}}));
  const process::Result run = folder.Zrq({"check", "a.zrq"});
  const std::string device =
      ": a part that Windows reads as a device, a stream or a folder of dots";
  EXPECT_EQ(run.out,
            Lines({"write CON: 1 byte", "write ab:c: 1 byte", "write A.txt: 1 byte",
                   "write a.txt: 1 byte", "on Windows, skip CON" + device,
                   "on Windows, skip ab:c" + device,
                   "on Windows, write a.txt: replacing the file of member 3 (A.txt), the same "
                   "name to Windows",
                   "summary: 4 written, 0 skipped, 0 replaced by a later member"}));
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace zrq_test
