// Inputs opened ahead by workers: each handed over once, in order, whatever fails to open
// among them.
#include "zrq/opened_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_folder.h"

namespace zrq_test {
namespace {

// More names than the workers hold open at once, every seventh missing.
struct Inputs {
  WorkFolder folder;
  std::vector<std::string> names;
  std::vector<std::string> data;

  explicit Inputs(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = "f";
      name.append(std::to_string(i));
      std::string bytes = "data of ";
      bytes.append(name).append(i % 5, '.');
      data.push_back(i % 7 == 3 ? std::string() : bytes);
      if (i % 7 != 3) folder.Put(name, data.back());
      names.push_back(folder.Path(name));
    }
  }
};

std::string ReadAll(platform::File in, std::uint64_t size) {
  std::string bytes(size + 1, '\0');
  std::size_t done = 0;
  EXPECT_EQ(platform::Read(in, bytes.data(), bytes.size(), done), platform::kSuccess);
  bytes.resize(done);
  return bytes;
}

TEST(OpenedAhead, HandsEachInputOverInOrder) {
  for (const std::size_t count : {1, 2, 9, 300}) {
    SCOPED_TRACE(count);
    Inputs inputs(count);
    zrq::OpenedAhead ahead(inputs.names);
    for (std::size_t i = 0; i < count; ++i) {
      zrq::OpenedAhead::Opened opened = ahead.Take();
      if (i % 7 == 3) {
        EXPECT_NE(opened.code, platform::kSuccess) << i;
        EXPECT_FALSE(opened.in.IsOpen()) << i;
        continue;
      }
      ASSERT_EQ(opened.code, platform::kSuccess) << i;
      EXPECT_EQ(opened.size, inputs.data[i].size()) << i;
      EXPECT_EQ(ReadAll(opened.in, opened.size), inputs.data[i]) << i;
      ahead.Close(opened.in);
    }
  }
}

}  // namespace
}  // namespace zrq_test
