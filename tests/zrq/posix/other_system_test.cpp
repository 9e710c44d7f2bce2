// What zrq check on POSIX tells of a run on Windows.
#include <gtest/gtest.h>

#include "library_check.h"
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

// The other system's lines tell of every member, those after the run's stop too, and come
// after the run's own: names alike only there by case, by a '\\' or "./", or by a dot at
// the end of a part.
TEST(ZrqCheck, TellsWhatWindowsWouldDoPastTheStop) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"a", ""},
                             {"A", ""},
                             {"CON", ""},
                             {"x:y", ""},
                             {"b/c", ""},
                             {"B/C.", ""},
                             {"./d", ""},
                             {".\\D", ""}}));
  const process::Result run = folder.Zrq({"check", "a.zrq"});
  EXPECT_EQ(run.out,
            Lines({"write a: 0 bytes", "write A: 0 bytes", "write CON: 0 bytes",
                   "skip x:y: outside the folder", "stop b/c: no such folder (code 3)",
                   "on Windows, write A: replacing the file of member 1 (a), the same name to "
                   "Windows",
                   "on Windows, skip CON: a part that Windows reads as a device, a stream or a "
                   "folder of dots",
                   "on Windows, write B/C.: replacing the file of member 5 (b/c), the same name "
                   "to Windows",
                   "on Windows, write .\\\\D: replacing the file of member 7 (./d), the same "
                   "name to Windows",
                   "summary: 3 written, 1 skipped, 0 replaced by a later member, the run stops "
                   "at member 5"}));
  EXPECT_EQ(run.status, 1);
  // The library's records, the other system's after the run's own, are the same lines.
  EXPECT_EQ(LibraryCheckJson(folder.Path("a.zrq"), std::nullopt),
            WithoutSummary(folder.Zrq({"check", "--json", "a.zrq"}).out));
}

}  // namespace
}  // namespace zrq_test
