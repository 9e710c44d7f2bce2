// zrq list: what it lists is what unzrq reads, names shown so that no terminal acts on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "work_folder.h"
#include "zrq/shown_name.h"

namespace zrq_test {
namespace {

struct ListCase {
  const char* name;
  std::string archive;
  std::string out;
  // A row that leaves out status and err expects success and nothing on stderr.
  int status = 0;
  std::string err = {};
};

// An entry takes the length of its name plus 5 bytes, so these take 10 and 6 and the whole
// directory 16. kCases is built from this vector, which must stay defined above it.
const std::vector<Member> kTwo = {{"a.txt", "abc"}, {"b", "xy"}};

// Data begins at 8 plus the directory size, each member right after the one before: 8 + 16 = 24,
// then 24 + 3 = 27. An entry is read if it begins inside the stated size: with 10, the second,
// beginning at 10, is left out; with 12 it is read whole and data begins at 20. 4294967288 + 8
// wraps to 0 in 32 bits, so nothing is listed. With 100, both entries are still listed, at 108 and
// 111, before the third fails at byte 24.
const ListCase kCases[] = {
    {"Example", Build(kTwo), Lines({"         3         24 a.txt", "         2         27 b"})},
    {"DirSize10", Build(kTwo, {.dir_size = 10}), Lines({"         3         18 a.txt"})},
    {"DirSize12", Build(kTwo, {.dir_size = 12}),
     Lines({"         3         20 a.txt", "         2         23 b"})},
    {"DirSize0", Build(kTwo, {.dir_size = 0}), ""},
    {"DirSizeWrapsToEmpty", Build(kTwo, {.dir_size = 4294967288u}), ""},
    {"EmptyName", Build({{"", "x"}}), Lines({"         1         13 "})},
    {"DirSizePastTheEnd", Build(kTwo, {.dir_size = 100}),
     Lines({"         3        108 a.txt", "         2        111 b"}), 1,
     Lines({"zrq: a.zrq: the directory is cut short: the file ends inside entry 3, which begins "
            "at byte 24"})},
    {"HostileNames",
     Build({{"\x1b]0;owned\x07\x1b[2J\r\nfake", "1"}, {"a\\b", ""}, {"\x7f\x9b", ""}}),
     Lines({"         1         48 \\x1b]0;owned\\x07\\x1b[2J\\x0d\\x0afake",
            "         0         49 a\\\\b", "         0         49 \\x7f\\x9b"})},
};

TEST(ZrqList, ListsWhatTheReaderReads) {
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    folder.Put("a.zrq", c.archive);
    const process::Result run = folder.Zrq({"list", "a.zrq"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
}

// unzrq's "Extracting NAME @ OFFSET (SIZE bytes)" lines, as zrq list would show them.
std::string AsListed(const std::string& unzrq_out) {
  // A dot matches neither CR nor LF, so a match keeps to one line.
  static const std::regex kLine("Extracting (.*) @ ([0-9]+) \\(([0-9]+) bytes\\)\r\n");
  std::string listed;
  for (std::sregex_iterator it(unzrq_out.begin(), unzrq_out.end(), kLine), end; it != end; ++it) {
    char numbers[32];
    // The groups are swapped because unzrq prints the offset first and zrq list the size. Two
    // 10-digit fields, two spaces and the end byte need 23 of the 32 bytes.
    std::snprintf(numbers, sizeof numbers, "%10s %10s ", (*it)[3].str().c_str(),
                  (*it)[2].str().c_str());
    // The name is not escaped here, so only names that zrq list shows unchanged can be compared.
    listed += Lines({numbers + (*it)[1].str()});
  }
  return listed;
}

// The same archives through both programs: a second reader that disagreed would show.
TEST(ZrqList, AgreesWithUnzrq) {
  // The 70000 bytes push the last offset past 16 bits: p is at 26, q at 27, r at 70027.
  const std::string odd = Build({{"p", "1"}, {"q", std::string(70000, 'q')}, {"r", "22"}});
  for (const std::string& archive :
       {Build(kTwo), Build(kTwo, {.dir_size = 10}), Build(kTwo, {.dir_size = 12}),
        Build(kTwo, {.dir_size = 14}), odd, Build({{"x", "1"}, {"", ""}, {"y", ""}})}) {
    WorkFolder folder;
    folder.Put("a.zrq", archive);
    const process::Result listed = folder.Zrq({"list", "a.zrq"});
    const process::Result unpacked = folder.Unzrq({"a.zrq"});
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(listed.out, AsListed(unpacked.out));
  }
}

TEST(ZrqList, TroubleIsStatus2) {
  WorkFolder folder;
  folder.Put("not.zrq", "VXBH\0\0\0\0");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"list", "not.zrq"}, "zrq: not.zrq: not a ZRQ archive"},
      {{"list", "missing.zrq"}, "zrq: missing.zrq: no such file"},
      {{"list"}, "zrq: list: too few operands (try 'zrq list --help')"},
      {{"list", "a", "--exclude"},
       "zrq: list: option '--exclude' needs a value (try 'zrq list --help')"},
      {{"list", "--long", "a"}, "zrq: list: unknown option '--long' (try 'zrq list --help')"},
  };
  for (const auto& row : rows) {
    const process::Result run = folder.Zrq(row.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Lines({row.err}));
  }
}

TEST(ShownName, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string name;
    // If true, well-formed UTF-8 stays as it is, except controls such as U+009B and U+202E;
    // overlong, surrogate and cut sequences are escaped byte by byte. If false, each byte of the é
    // is escaped.
    bool utf8;
    std::string shown;
  } rows[] = {
      {"plain name.txt", false, "plain name.txt"},
      {"tab\there", true, "tab\\x09here"},
      {"back\\slash", true, "back\\\\slash"},
      {"caf\xc3\xa9", true, "caf\xc3\xa9"},
      {"caf\xc3\xa9", false, "caf\\xc3\\xa9"},
      {"csi\xc2\x9b"
       "2J",
       true, "csi\\xc2\\x9b2J"},  // U+009B, a C1 control
      {"rlo\xe2\x80\xae"
       "txt.exe",
       true, "rlo\\xe2\\x80\\xaetxt.exe"},  // U+202E
      {"overlong\xc0\xaf", true, "overlong\\xc0\\xaf"},
      {"surrogate\xed\xa0\x80", true, "surrogate\\xed\\xa0\\x80"},
      {"cut\xe2\x82", true, "cut\\xe2\\x82"},
      {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
  };
  for (const auto& row : rows) EXPECT_EQ(zrq::Shown(row.name, row.utf8), row.shown) << row.name;
}

}  // namespace
}  // namespace zrq_test
