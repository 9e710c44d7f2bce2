// The archive writer with the sizes told after the data, as a file output takes them, and
// the one copy loop that puts an input's data into it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/input_copy.h"
#include "archive/writer.h"
#include "platform/platform.h"
#include "temp_folder.h"
#include "zrq_builder.h"

namespace {

class WriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

  void Put(const std::string& name, const std::string& data) const {
    std::ofstream(Path(name), std::ios::binary) << data;
  }

  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A new file for the archive, opened to be read and written; its path in `path`.
  platform::File NewFile(std::string& path) const {
    platform::File out;
    EXPECT_EQ(platform::CreateUnique(folder_.Path().string() + "/", out, path), platform::kSuccess);
    return out;
  }

  // Copies the file `name` into `writer` as told by its open; the fault seen.
  archive::InputFault CopyFile(const std::string& name, archive::ArchiveWriter& writer,
                               std::int64_t told_off_by = 0) const {
    platform::File in;
    platform::FileIdentity identity;
    std::uint64_t size = 0;
    EXPECT_EQ(platform::OpenInput(Path(name), in, identity, size), platform::kSuccess);
    const archive::InputFault fault =
        archive::CopyInput(in, size + static_cast<std::uint64_t>(told_off_by), writer, nullptr);
    platform::Close(in);
    return fault;
  }

  fixtures::TempFolder folder_{"unzrq-writer-"};
};

// Members left out anywhere, and data longer than the buffer, which moves up in pieces.
TEST_F(WriterTest, SizesAfterTheDataGiveTheArchiveOfSizesFirst) {
  const std::vector<zrq::Member> files = {
      {"big", std::string((3 << 20) / 2 + 3, 'b')}, {"empty", ""}, {"small", "0123456789"}};
  for (const zrq::Member& file : files) Put(file.name, file.data);
  const std::vector<std::vector<bool>> rows = {
      {false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
  for (const std::vector<bool>& left_out : rows) {
    archive::ArchiveWriter writer;
    for (const zrq::Member& file : files) ASSERT_TRUE(writer.AddName(file.name));
    std::string path;
    const platform::File out = NewFile(path);
    writer.BeginBeforeSizes(out);
    std::vector<zrq::Member> kept;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (left_out[i]) continue;
      EXPECT_EQ(CopyFile(files[i].name, writer).kind, archive::InputFault::kNone);
      kept.push_back(files[i]);
    }
    EXPECT_FALSE(writer.PastOffsets());
    writer.LeaveOut(left_out);
    for (const zrq::Member& member : kept) {
      ASSERT_TRUE(writer.Takes(member.data.size()));
      writer.AddSize(member.data.size());
    }
    writer.Finish();
    platform::Close(out);
    EXPECT_EQ(Read(path), zrq::Build(kept)) << kept.size();
  }
}

TEST_F(WriterTest, AnInputOfAnotherSizeThanToldIsAFault) {
  Put("five", "12345");
  const struct {
    std::int64_t told_off_by;
    archive::InputFault::Kind kind;
  } rows[] = {{0, archive::InputFault::kNone},
              {-1, archive::InputFault::kGrew},
              {1, archive::InputFault::kShrank}};
  for (const auto& row : rows) {
    archive::ArchiveWriter writer;
    ASSERT_TRUE(writer.AddName("five"));
    std::string path;
    const platform::File out = NewFile(path);
    writer.BeginBeforeSizes(out);
    EXPECT_EQ(CopyFile("five", writer, row.told_off_by).kind, row.kind) << row.told_off_by;
    platform::Close(out);
  }
}

}  // namespace
