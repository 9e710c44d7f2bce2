// Members that the kernel copies where it can: the outcome is the block loop's on every
// route, even where the kernel refuses to copy.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "e2e.h"

namespace e2e {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A member cut short by the end of the archive keeps the whole blocks before the short one,
// whichever way its bytes go: copied by the kernel, through the block loop because the
// archive lies on another filesystem (which the kernel refuses to copy across), or to
// standard output, which always takes the loop.
enum class Route { kSameFilesystem, kOtherFilesystem, kStandardOutput };

struct Cut {
  const char* name;
  std::uint32_t size;  // of the member that is cut
  std::size_t there;   // of its bytes in the archive
  std::size_t kept;
};

const Cut kCuts[] = {
    {"InTheFirstBlock", 40000, 20000, 0},    {"AtABlockEnd", 100000, 65536, 65536},
    {"InTheRemainder", 70000, 69999, 65536}, {"ByOneByte", 65536, 65535, 32768},
    {"BeforeItsFirstByte", 32768, 0, 0},
};

void PrintTo(const Cut& cut, std::ostream* os) {
  *os << cut.name;
}

class CutShort : public testing::TestWithParam<std::tuple<Cut, Route>> {};

TEST_P(CutShort, KeepsTheWholeBlocksBeforeTheShortOne) {
  const auto [cut, route] = GetParam();
  std::string folder;
  if (route == Route::kOtherFilesystem) {
    const char* tmp = getenv("TMPDIR");
    struct stat scratch_fs, shm_fs;
    if (stat(tmp != nullptr && *tmp != 0 ? tmp : "/tmp", &scratch_fs) != 0 ||
        stat("/dev/shm", &shm_fs) != 0 || scratch_fs.st_dev == shm_fs.st_dev) {
      GTEST_SKIP() << "needs /dev/shm on another filesystem than the scratch folder";
    }
    folder = "/dev/shm/unzrq-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder += "/";
  }
  const std::string name = route == Route::kStandardOutput ? "" : "cut";
  const std::string first = Bytes(32768, 6);
  const std::string data = Bytes(cut.size, 7);
  const std::string archive =
      Build({{"a", first}, {name, data}}, {.data_length = first.size() + cut.there});
  const std::size_t data_start = 8 + Entry("a", 0).size() + Entry(name, 0).size();
  Case c{.args = {folder + "a.zrq"},
         .out = Lines({"Extracting from " + folder + "a.zrq ...",
                       "Extracting a @ " + std::to_string(data_start) + " (32768 bytes)",
                       "Extracting " + name + " @ " + std::to_string(data_start + first.size()) +
                           " (" + std::to_string(cut.size) + " bytes)"}),
         .failure = kPastEnd,
         .made = {File("a", first)}};
  if (route == Route::kStandardOutput) {
    c.out = data.substr(0, cut.kept) + c.out;
  } else {
    c.made.push_back(File("cut", data.substr(0, cut.kept)));
  }
  if (folder.empty()) {
    c.setup.push_back(File("a.zrq", archive));
    RunCase(c);
    return;
  }
  {
    std::ofstream out(folder + "a.zrq", std::ios::binary);
    out << archive;
  }
  RunCase(c);
  EXPECT_EQ(ReadAll(folder + "a.zrq"), archive);
  std::filesystem::remove_all(folder);
}

std::string CutName(const testing::TestParamInfo<std::tuple<Cut, Route>>& info) {
  const char* routes[] = {"SameFilesystem", "OtherFilesystem", "StandardOutput"};
  return std::string(std::get<0>(info.param).name) +
         routes[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Members, CutShort,
                         testing::Combine(testing::ValuesIn(kCuts),
                                          testing::Values(Route::kSameFilesystem,
                                                          Route::kOtherFilesystem,
                                                          Route::kStandardOutput)),
                         CutName);

}  // namespace
}  // namespace e2e
