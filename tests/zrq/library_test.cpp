// libzrq through its C interface: opening from a path, memory or a stream, listing,
// finding and reading members, extracting, and writing archives, with the failures each
// tells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "work_folder.h"
#include "zrq.h"

namespace zrq_test {
namespace {

// Closes the archive at the end of the scope.
struct Opened {
  // The destructor closes whatever handle is here, so a copy would close it a second time: pass
  // Opened by reference, as Open does.
  zrq_archive* archive = nullptr;
  ~Opened() { zrq_close(archive); }
};

// The source behind zrq_open_stream, passed as its context. It only moves forward, and nothing can
// set it back during a test but a new Open.
struct Stream {
  std::string bytes;
  std::size_t at = 0;
  static ptrdiff_t Read(void* ctx, void* buffer, size_t size) {
    Stream& stream = *static_cast<Stream*>(ctx);
    // Small pieces, as a pipe gives them.
    const std::size_t piece = std::min<std::size_t>({size, stream.bytes.size() - stream.at, 7});
    std::memcpy(buffer, stream.bytes.data() + stream.at, piece);
    // A piece is never longer than what is left, so at stops at the size of bytes. From then on
    // each piece is 0 bytes long, and that 0 tells the reader of the end.
    stream.at += piece;
    return static_cast<ptrdiff_t>(piece);
  }
};

enum class Way { kPath, kMemory, kStream };

class LibraryOpen : public testing::TestWithParam<Way> {
 protected:
  // All three sources are filled, and the parameter picks the one to open. They are kept in the
  // fixture because bytes is often a temporary that ends with the calling statement, while members
  // are read later.
  zrq_status Open(const std::string& bytes, Opened& opened) {
    folder_.Put("a.zrq", bytes);
    // This also sets at back to 0, so one test can open several archives in turn. The handle
    // before should be closed by then, as it would share this stream.
    stream_ = {bytes};
    memory_ = bytes;
    switch (GetParam()) {
      case Way::kPath:
        return zrq_open(&opened.archive, folder_.Path("a.zrq").c_str());
      case Way::kMemory:
        return zrq_open_memory(&opened.archive, memory_.data(), memory_.size());
      case Way::kStream:
        break;
    }
    return zrq_open_stream(&opened.archive, Stream::Read, &stream_);
  }

  WorkFolder folder_;
  Stream stream_;
  std::string memory_;
};

// The checks are EXPECT, since GoogleTest's ASSERT macros return without a value and so need a
// void function. On a stream this reads the member to its end, after which its start is out of
// reach.
std::string ReadAll(zrq_archive* archive, std::size_t index) {
  zrq_entry entry;
  EXPECT_EQ(zrq_get_entry(archive, index, &entry), ZRQ_OK);
  std::string data(entry.size, '\0');
  size_t got = 0;
  EXPECT_EQ(zrq_read(archive, index, 0, data.data(), data.size(), &got), ZRQ_OK)
      << zrq_error_message(archive);
  data.resize(got);
  return data;
}

TEST_P(LibraryOpen, ListsFindsAndReadsMembers) {
  const std::string big = Bytes(100000, 3);
  Opened opened;
  // "a" and "./a" reach one file, which zrq_find has to settle below; the last member has neither
  // name nor data.
  ASSERT_EQ(Open(Build({{"a", "first"}, {"sub/b", big}, {"./a", "last"}, {"", ""}}), opened),
            ZRQ_OK)
      << zrq_error_message(opened.archive);
  EXPECT_STREQ(zrq_error_message(opened.archive), "");
  const zrq_entry* all = nullptr;
  size_t count = 0;
  ASSERT_EQ(zrq_entries(opened.archive, &all, &count), ZRQ_OK);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(zrq_count(opened.archive), 4u);
  EXPECT_STREQ(all[1].name, "sub/b");
  EXPECT_EQ(all[1].name_len, 5u);
  EXPECT_EQ(all[1].size, big.size());
  // An entry takes its name and 5 more bytes, so the four take 6, 10, 8 and 5. With the 8 bytes of
  // header the data begin at byte 37, and sub/b at 42, behind the 5 bytes of "first".
  EXPECT_EQ(all[1].offset, 8u + 6 + 10 + 8 + 5 + 5);  // after the directory and "first"
  EXPECT_STREQ(all[3].name, "");

  // The last member of one file is the one that unzrq leaves there.
  size_t index = 99;
  // Index 2 is "./a", not the member 0 whose name is literally "a": names are matched by the file
  // they reach, and the later member wins.
  ASSERT_EQ(zrq_find(opened.archive, "a", &index), ZRQ_OK);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(zrq_find(opened.archive, "missing", &index), ZRQ_ERR_NOT_FOUND);
  EXPECT_NE(std::string(zrq_error_message(opened.archive)).find("missing: not in"),
            std::string::npos);

  // Read in archive order, as a stream allows; a piece from the middle first.
  EXPECT_EQ(ReadAll(opened.archive, 0), "first");
  char piece[10];
  size_t got = 0;
  ASSERT_EQ(zrq_read(opened.archive, 1, 50000, piece, sizeof piece, &got), ZRQ_OK);
  EXPECT_EQ(std::string(piece, got), big.substr(50000, 10));
  // Only 5 of the 10 bytes asked for are left before the member's end at 100000. Such a short read
  // is still ZRQ_OK, and got tells how much of piece is valid.
  ASSERT_EQ(zrq_read(opened.archive, 1, 99995, piece, sizeof piece, &got), ZRQ_OK);
  EXPECT_EQ(std::string(piece, got), big.substr(99995));
  EXPECT_EQ(ReadAll(opened.archive, 2), "last");

  // Member 1 has been read to its end and member 2 after it, so its first byte lies behind a
  // stream, while a file or memory can go back.
  const zrq_status again = zrq_read(opened.archive, 1, 0, piece, sizeof piece, &got);
  if (GetParam() == Way::kStream) {
    EXPECT_EQ(again, ZRQ_ERR_PASSED) << zrq_error_message(opened.archive);
  } else {
    EXPECT_EQ(std::string(piece, got), big.substr(0, 10));
  }
  // Index 4 is one past the last of the four members.
  EXPECT_EQ(zrq_read(opened.archive, 4, 0, piece, 1, &got), ZRQ_ERR_ARGUMENT);
}

TEST_P(LibraryOpen, TellsWhatIsWrongWithTheBytes) {
  struct Case {
    std::string bytes;
    zrq_status status;
    const char* message;  // after the archive's name and ": "
    size_t count;
  };
  // The second archive is cut to 16 bytes: 8 of header, 6 for the whole entry of "a" and 2 of the
  // next. Entry 2 therefore begins at byte 14, and one member is still counted although the open
  // reports a failure.
  const Case cases[] = {
      {"PK\3\4 not ours", ZRQ_ERR_NOT_ARCHIVE, "not a ZRQ archive", 0},
      {Build({{"a", "1"}, {"b", "2"}}).substr(0, 8 + 6 + 2), ZRQ_ERR_CUT_SHORT,
       "the directory is cut short: the file ends inside entry 2, which begins at byte 14", 1},
  };
  for (const Case& test : cases) {
    Opened opened;
    EXPECT_EQ(Open(test.bytes, opened), test.status);
    ASSERT_NE(opened.archive, nullptr);
    const std::string message = zrq_error_message(opened.archive);
    // What stands before the first ": " names the archive, which differs by the way it was opened.
    // Later colons, as in "cut short: the file", stay in the text compared.
    EXPECT_EQ(message.substr(message.find(": ") + 2), test.message) << message;
    EXPECT_EQ(zrq_count(opened.archive), test.count);
  }
  // Data cut short: what there is, and the status that says so.
  Opened opened;
  // The directory is whole, so the open succeeds, and the cut shows only in the read, which hands
  // over 3 of the 5 bytes along with its failure.
  ASSERT_EQ(Open(Build({{"a", "12345"}}, {.data_length = 3}), opened), ZRQ_OK);
  char data[5];
  size_t got = 0;
  EXPECT_EQ(zrq_read(opened.archive, 0, 0, data, sizeof data, &got), ZRQ_ERR_CUT_SHORT);
  EXPECT_EQ(std::string(data, got), "123");
  EXPECT_STREQ(zrq_error_message(opened.archive), "a: cut short: the archive ends inside its data");
}

INSTANTIATE_TEST_SUITE_P(Ways, LibraryOpen,
                         testing::Values(Way::kPath, Way::kMemory, Way::kStream));

TEST(Library, AFailedOpenStillGivesAHandleThatTellsWhy) {
  WorkFolder folder;
  Opened opened;
  const std::string path = folder.Path("missing.zrq");
  EXPECT_EQ(zrq_open(&opened.archive, path.c_str()), ZRQ_ERR_SYSTEM);
  // The handle carries the message, so it has to be closed after a failed open too, which Opened
  // does.
  ASSERT_NE(opened.archive, nullptr);
  EXPECT_EQ(zrq_error_message(opened.archive), path + ": no such file");
  EXPECT_EQ(zrq_count(opened.archive), 0u);
  // With no place to put a handle there can be no message either, only the status.
  EXPECT_EQ(zrq_open(nullptr, path.c_str()), ZRQ_ERR_ARGUMENT);
  EXPECT_STREQ(zrq_status_text(ZRQ_ERR_CUT_SHORT), "the archive is cut short");
  EXPECT_EQ(std::string(zrq_version()), UNZRQ_VERSION);
  EXPECT_EQ(std::to_string(ZRQ_VERSION_MAJOR) + "." + std::to_string(ZRQ_VERSION_MINOR) + "." +
                std::to_string(ZRQ_VERSION_PATCH),
            UNZRQ_VERSION);
}

struct Told {
  std::vector<std::pair<std::string, zrq_outcome>> outcomes;
  // The count of outcomes is at least 1 when it is compared, so -1 never stops a run.
  int stop_after = -1;
  static int Tell(void* ctx, const zrq_member_result* result) {
    Told& told = *static_cast<Told*>(ctx);
    told.outcomes.emplace_back(std::string(result->name, result->name_len), result->outcome);
    // True becomes 1, which asks the library to stop; 0 lets it go on.
    return static_cast<int>(told.outcomes.size()) == told.stop_after;
  }
};

TEST(Library, ExtractsAsZrqExtractDoes) {
  WorkFolder folder;
  folder.Put("a.zrq", Build({{"sub/x", "1"}, {"../out", "2"}, {"y", "old"}, {"y", "3"}}));
  folder.MakeFolder("to");
  folder.Put("to/y", "there");
  Opened opened;
  ASSERT_EQ(zrq_open(&opened.archive, folder.Path("a.zrq").c_str()), ZRQ_OK);
  const std::string to = folder.Path("to");

  // A file there stops the run before anything is written.
  Told told;
  // The clash is with y, yet sub/x, which comes earlier in the archive, must not be there either.
  EXPECT_EQ(zrq_extract(opened.archive, to.c_str(), 0, Told::Tell, &told), ZRQ_ERR_EXISTS);
  EXPECT_EQ(zrq_error_message(opened.archive),
            std::string("y: a file of that name exists (ZRQ_OVERWRITE replaces it, "
                        "ZRQ_SKIP_EXISTING keeps it)"));
  EXPECT_EQ(folder.Tree("to"), (std::map<std::string, std::string>{{"y", "there"}}));

  told = {};
  // The refused "../out" decides the status, but the run goes on past it. Both members named y are
  // told as kept, one record for each member.
  EXPECT_EQ(zrq_extract(opened.archive, to.c_str(), ZRQ_SKIP_EXISTING, Told::Tell, &told),
            ZRQ_ERR_REFUSED);
  EXPECT_EQ(
      told.outcomes,
      (std::vector<std::pair<std::string, zrq_outcome>>{
          {"sub/x", ZRQ_WRITTEN}, {"../out", ZRQ_REFUSED}, {"y", ZRQ_KEPT}, {"y", ZRQ_KEPT}}));
  EXPECT_EQ(folder.Read("to/y"), "there");

  told = {};
  // Given out of order, yet told in archive order: member 2 first, kept because member 3 reaches
  // the same file, then member 3, whose "3" is what to/y holds. "../out" is not chosen, so nothing
  // is refused.
  const size_t chosen[] = {3, 2};
  EXPECT_EQ(
      zrq_extract_some(opened.archive, to.c_str(), ZRQ_OVERWRITE, chosen, 2, Told::Tell, &told),
      ZRQ_OK);
  EXPECT_EQ(told.outcomes, (std::vector<std::pair<std::string, zrq_outcome>>{{"y", ZRQ_KEPT},
                                                                             {"y", ZRQ_WRITTEN}}));
  EXPECT_EQ(folder.Read("to/y"), "3");

  // The caller may stop the run.
  told = {};
  // The folder "new" does not exist yet, and zrq_extract does not make it. told is not cleared
  // between the two calls, so the second stops after one member only because the failed one told
  // none.
  told.stop_after = 1;
  EXPECT_EQ(zrq_extract(opened.archive, folder.Path("new").c_str(), 0, Told::Tell, &told),
            ZRQ_ERR_SYSTEM);
  folder.MakeFolder("new");
  EXPECT_EQ(zrq_extract(opened.archive, folder.Path("new").c_str(), 0, Told::Tell, &told),
            ZRQ_ERR_ABORTED);
  // What was written before the stop stays.
  EXPECT_EQ(folder.Tree("new"),
            (std::map<std::string, std::string>{{"sub", "<folder>"}, {"sub/x", "1"}}));
}

TEST(Library, WritesArchivesWholeOrNotAtAll) {
  WorkFolder folder;
  folder.Put("in.txt", "from a file");
  folder.Put("a.zrq", "old");
  zrq_writer* writer = nullptr;
  ASSERT_EQ(zrq_writer_open(&writer, folder.Path("a.zrq").c_str()), ZRQ_OK);
  EXPECT_EQ(zrq_writer_add_memory(writer, "m/one", "bytes", 5), ZRQ_OK);
  EXPECT_EQ(zrq_writer_add_file(writer, "two", folder.Path("in.txt").c_str()), ZRQ_OK);
  // A member that is refused or cannot be read is left out, and the writer stays usable: finish
  // succeeds with the two good members.
  EXPECT_EQ(zrq_writer_add_memory(writer, "../up", "x", 1), ZRQ_ERR_REFUSED);
  EXPECT_NE(std::string(zrq_writer_error_message(writer)).find("../up: "), std::string::npos);
  EXPECT_EQ(zrq_writer_add_file(writer, "three", folder.Path("none").c_str()), ZRQ_ERR_SYSTEM);
  EXPECT_EQ(zrq_writer_error_message(writer), folder.Path("none") + ": no such file");
  ASSERT_EQ(zrq_writer_finish(writer), ZRQ_OK) << zrq_writer_error_message(writer);
  EXPECT_EQ(zrq_writer_finish(writer), ZRQ_ERR_STATE);
  // Abort after a successful finish leaves the new archive in place, so each writer here can end
  // with it whatever finish returned.
  zrq_writer_abort(writer);
  EXPECT_EQ(folder.Read("a.zrq"), Build({{"m/one", "bytes"}, {"two", "from a file"}}));

  // Two names of one file on some system: nothing at the path changes.
  ASSERT_EQ(zrq_writer_open(&writer, folder.Path("a.zrq").c_str()), ZRQ_OK);
  EXPECT_EQ(zrq_writer_add_memory(writer, "Same", "1", 1), ZRQ_OK);
  EXPECT_EQ(zrq_writer_add_memory(writer, "same", "2", 1), ZRQ_OK);
  // Both adds succeed, and the clash is found only when the archive is finished. It is refused on
  // every system, not only where the two names meet.
  EXPECT_EQ(zrq_writer_finish(writer), ZRQ_ERR_REFUSED);
  EXPECT_STREQ(zrq_writer_error_message(writer), "same: reaches the file of Same on Windows");
  zrq_writer_abort(writer);
  // Dropped: nothing is left beside the archive.
  ASSERT_EQ(zrq_writer_open(&writer, folder.Path("b.zrq").c_str()), ZRQ_OK);
  EXPECT_EQ(zrq_writer_add_memory(writer, "x", "1", 1), ZRQ_OK);
  zrq_writer_abort(writer);
  // No b.zrq and no temporary file may remain, from this writer or from the one refused before it.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.zrq", "in.txt"}));
  EXPECT_EQ(folder.Read("a.zrq"), Build({{"m/one", "bytes"}, {"two", "from a file"}}));
}

std::string MemberName(int i) {
  std::string name = "m";
  return name.append(std::to_string(i));
}

// Handles share nothing: two threads, each with its own, read the same archive.
TEST(Library, TwoHandlesInTwoThreads) {
  WorkFolder folder;
  std::vector<Member> members;
  for (int i = 0; i < 200; ++i) members.push_back({MemberName(i), Bytes(1000, i)});
  folder.Put("a.zrq", Build(members));
  const std::string path = folder.Path("a.zrq");
  // One byte each, not bits of one word, which the two threads would share.
  std::vector<char> right(2);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop changes it while the threads start. The rest is
    // captured by reference, which holds as the threads are joined before those variables go.
    threads.emplace_back([&, t] {
      Opened opened;
      bool all = zrq_open(&opened.archive, path.c_str()) == ZRQ_OK;
      // The first failure ends the loop, and all carries it into this thread's own element of
      // right.
      for (int i = 0; i < 200 && all; ++i) {
        size_t index = 0;
        all = zrq_find(opened.archive, MemberName(i).c_str(), &index) == ZRQ_OK &&
              ReadAll(opened.archive, index) == Bytes(1000, i);
      }
      right[t] = all;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(right, (std::vector<char>{true, true}));
}

}  // namespace
}  // namespace zrq_test
