// libzrq on POSIX: a folder swapped for a link between two members, by the caller told of
// the first, and a member copied to a descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "work_folder.h"
#include "zrq.h"

namespace zrq_test {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Swaps a folder for a link while an extraction runs, and checks that the next member still lands
// in the folder first used. zrq_extract hands the Swap to AfterTheFirst as context; on member 0 it
// renames d/a to d/a.real and puts a link to outside in its place, so the path of a/evil then
// leads out of d. The second test copies members to a descriptor, from a whole archive and from
// one cut short.
struct Swap {
  const WorkFolder* folder;
  static int AfterTheFirst(void* ctx, const zrq_member_result* result) {
    const WorkFolder& folder = *static_cast<Swap*>(ctx)->folder;
    if (result->index != 0) return 0;
    fs::rename(folder.Path("d/a"), folder.Path("d/a.real"));
    fs::create_directory_symlink(folder.Path("outside"), folder.Path("d/a"));
    return 0;
  }
};

TEST(LibraryPosix, AFolderSwappedForALinkMidRunLeadsNowhere) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"a/first", "1"}, {"a/evil", "2"}}));
  folder.MakeFolder("d");
  folder.MakeFolder("outside");
  zrq_archive* archive = nullptr;
  ASSERT_EQ(zrq_open(&archive, folder.Path("a.zrq").c_str()), ZRQ_OK);
  Swap swap = {&folder};
  EXPECT_EQ(zrq_extract(archive, folder.Path("d").c_str(), 0, Swap::AfterTheFirst, &swap), ZRQ_OK)
      << zrq_error_message(archive);
  zrq_close(archive);
  EXPECT_EQ(folder.Tree("outside"), Tree{});
  // Both members are in the renamed folder: evil was written through the folder itself, not by
  // walking the path d/a again.
  EXPECT_EQ(folder.Tree("d/a.real"), (Tree{{"evil", "2"}, {"first", "1"}}));
}

TEST(LibraryPosix, CopiesAMemberToADescriptor) {
  WorkFolder folder;
  const std::string big = Bytes(300000, 7);
  folder.Put("a.zrq", Build({{"small", "abc"}, {"big", big}}));
  folder.Put("cut.zrq", Build({{"big", big}}, {.data_length = 100000}));
  zrq_archive* archive = nullptr;
  ASSERT_EQ(zrq_open(&archive, folder.Path("a.zrq").c_str()), ZRQ_OK);
  const int fd = open(folder.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(zrq_copy_to_fd(archive, 1, fd), ZRQ_OK) << zrq_error_message(archive);
  // Member 0 after member 1: copies need not follow archive order, and each goes on at the
  // descriptor's offset.
  EXPECT_EQ(zrq_copy_to_fd(archive, 0, fd), ZRQ_OK);
  close(fd);
  zrq_close(archive);
  EXPECT_EQ(folder.Read("out"), big + "abc");

  ASSERT_EQ(zrq_open(&archive, folder.Path("cut.zrq").c_str()), ZRQ_OK);
  const int cut = open(folder.Path("cut").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(zrq_copy_to_fd(archive, 0, cut), ZRQ_ERR_CUT_SHORT);
  EXPECT_STREQ(zrq_error_message(archive), "big: cut short: the archive ends inside its data");
  close(cut);
  zrq_close(archive);
  // The error does not take back what was written before it: the first 100000 of the 300000 bytes
  // stay.
  EXPECT_EQ(folder.Read("cut"), big.substr(0, 100000));
}

}  // namespace
}  // namespace zrq_test
