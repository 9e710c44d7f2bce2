#include "head_archives.h"

#include <cstdint>

namespace zrq_test {
namespace {

using zrq::Entry;

// The size that takes the next member's offset from `at` round to `to`.
std::uint32_t WrapTo(std::uint64_t at, std::uint32_t to) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << 32) + to - at);
}

// A directory of `entries`, written as it is, then `data`.
std::string Raw(const std::string& entries, const std::string& data) {
  return Build({}, {.directory = entries, .extra = data});
}

}  // namespace

std::vector<HeadArchive> HeadArchives() {
  std::vector<HeadArchive> archives;
  // The directory's length ends inside the first entry, the only one read: the member's
  // data begin inside its own name and run on into what follows.
  archives.push_back({"DirSizeInsideTheFirstEntry",
                      Build({{"abcdefgh", Bytes(12, 1)}, {"b", "bee"}}, {.dir_size = 4}),
                      {"abcdefgh"},
                      "",
                      ""});
  // It ends inside the second entry: the first member lies in it, the second begins there.
  archives.push_back({"DirSizeInsideALaterEntry",
                      Build({{"first", Bytes(3, 2)}, {"second", Bytes(8, 3)}, {"third", "th"}},
                            {.dir_size = 10 + 2}),
                      {"first", "second"},
                      "",
                      ""});
  // The last "e" wraps round to byte 100 of a directory of 7003 entries and reads 40000
  // bytes of it, in two blocks, after "x" has been read past the directory; cat reads it
  // twice.
  {
    std::string entries = Entry("x", 4) + Entry("e", 0);
    for (int i = 0; i < 7000; ++i) entries += Entry("e", 0);
    entries += Entry("e", 40000);
    const std::uint64_t data_start = 8 + entries.size();
    entries.replace(8, 4, zrq::Le32(WrapTo(data_start + 4, 100)));
    archives.push_back(
        {"WrapsIntoTheDirectoryForBlocks", Raw(entries, "abcd"), {"x", "e", "e"}, "", ""});
  }
  // The second "y" wraps round to byte 2, in the header; "w" follows it into the directory.
  {
    std::string entries = Entry("x", 4) + Entry("y", 0) + Entry("y", 10) + Entry("w", 3);
    const std::uint64_t data_start = 8 + entries.size();
    entries.replace(8, 4, zrq::Le32(WrapTo(data_start + 4, 2)));
    archives.push_back({"WrapsIntoTheHeader", Raw(entries, "abcd"), {"x", "y", "w"}, "", ""});
  }
  // The second "y" wraps round into the data of "x", which the stream has passed.
  archives.push_back(
      {"WrapsIntoDataPassed",
       Raw(Entry("x", 4) + Entry("y", 0xFFFFFFFE) + Entry("y", 2) + Entry("w", 3), "1234567"),
       {"x", "y", "w"},
       "y",
       "y"});
  archives.push_back({"AskedOutOfOrder",
                      Build({{"a", "1"}, {"b", "22"}, {"c", "333"}}),
                      {"b", "c", "a"},
                      "",
                      "a"});
  // An empty member reads nothing, and so leaves the stream where it is.
  archives.push_back(
      {"AnEmptyMemberFirst", Build({{"a", "1"}, {"e", ""}, {"z", "9"}}), {"e", "a", "z"}, "", ""});
  // The stream ends inside the second entry, where the first member's data begin: inside
  // its name, and inside its size.
  archives.push_back({"EndsInsideTheNameOfTheEntryTheDataBeginIn",
                      Build({}, {.dir_size = 8, .directory = Entry("a", 5) + "bcdefg"}),
                      {"a"},
                      "",
                      ""});
  archives.push_back(
      {"EndsInsideTheSizeOfTheEntryTheDataBeginIn",
       Build({}, {.dir_size = 8, .directory = Entry("a", 5) + std::string("bc\0\x07", 4)}),
       {"a"},
       "",
       ""});
  return archives;
}

std::string PassedLine(const std::string& member, bool cat) {
  return Lines({"zrq: " + member + ": stored before a member " + (cat ? "asked for" : "written") +
                " earlier, and standard input is read once through (" +
                (cat ? "ask in archive order" : "extract it alone, or from a file") + ")"});
}

}  // namespace zrq_test
