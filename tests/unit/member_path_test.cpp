#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "archive/names.h"

namespace {

using archive::NameCheck;
using archive::PathName;

// How a member's name reads as a path below the folder it is written into, on POSIX and on
// Windows: one walk gives the parts, the key, and what unzrq there makes of it.
TEST(MemberPath, TellsPartsKeyAndVerdictOnEachSystem) {
  const struct {
    std::string_view name;
    PathName shape;
    std::vector<std::string_view> parts;
    std::string_view posix_key, windows_key;
    bool ends_in_no_file = false;
    bool renamed_on_windows = false;
    NameCheck posix = NameCheck::kWritable, windows = NameCheck::kWritable;
  } rows[] = {
      {"c", PathName::kFile, {"c"}, "c", "C"},
      {"./c", PathName::kFile, {"c"}, "c", "C"},
      {"a//b", PathName::kFile, {"a", "b"}, "a/b", "A/B"},
      {"a\\b", PathName::kFile, {"a", "b"}, "a/b", "A/B"},
      {"s/./x", PathName::kFile, {"s", "x"}, "s/x", "S/X"},
      {"d/", PathName::kFolder, {"d"}, "d", "D", true},
      {"b\\", PathName::kFolder, {"b"}, "b", "B", true},
      {"x/.", PathName::kFolder, {"x"}, "x", "X", true},
      {"", PathName::kNone, {}, "", ""},
      {".", PathName::kNone, {}, "", ""},
      {"./", PathName::kNone, {}, "", "", true},
      {"Trail. /x.", PathName::kFile, {"Trail. ", "x."}, "Trail. /x.", "TRAIL/X", false, true},
      {"../x",
       PathName::kFile,
       {"..", "x"},
       "../x",
       "../X",
       false,
       true,
       NameCheck::kUnsafe,
       NameCheck::kUnsafe},
      {"/x",
       PathName::kFile,
       {"x"},
       "x",
       "X",
       false,
       false,
       NameCheck::kUnsafe,
       NameCheck::kUnsafe},
      {"C:x",
       PathName::kFile,
       {"C:x"},
       "C:x",
       "C:X",
       false,
       false,
       NameCheck::kUnsafe,
       NameCheck::kUnsafe},
      {"sub/aux.txt",
       PathName::kFile,
       {"sub", "aux.txt"},
       "sub/aux.txt",
       "SUB/AUX.TXT",
       false,
       false,
       NameCheck::kWritable,
       NameCheck::kUnsafe},
  };
  archive::MemberPath path;
  path.parts = {"left over"};
  archive::NameOnEach read;
  for (const auto& row : rows) {
    archive::ReadOnEach(row.name, read);
    for (const archive::System& system : archive::kSystems) {
      const bool windows = system.loose_names;
      SCOPED_TRACE(std::string(row.name) + " on " + system.name);
      archive::Describe(row.name, system, path);
      EXPECT_EQ(path.shape, row.shape);
      EXPECT_EQ(path.parts, row.parts);
      EXPECT_EQ(path.key, windows ? row.windows_key : row.posix_key);
      EXPECT_EQ(path.ends_in_no_file, row.ends_in_no_file);
      EXPECT_EQ(path.renamed, windows && row.renamed_on_windows);
      // Where this is the system the tests run on, the platform's own rule judges parts.
      if (&system != &archive::ThisSystem()) {
        EXPECT_EQ(path.check, windows ? row.windows : row.posix);
      }
      EXPECT_EQ(path.check, archive::Judge(row.name, system));
      archive::MemberPath scratch;
      EXPECT_EQ(archive::FileKey(row.name, system, scratch), path.key);
      // The walk for both systems at once tells the same.
      const std::size_t at = windows ? 1 : 0;
      EXPECT_EQ(&archive::kSystems[at], &system);
      EXPECT_EQ(read.key[at], path.key);
      EXPECT_EQ(read.check[at], path.check);
    }
  }
}

// Each member's key comes back as it was put, whether it lies in the member's name, at its
// start or further on, or was made apart from it.
TEST(MemberKeys, GiveBackEachKeyAsPut) {
  const std::string_view names[] = {"./c", "a//b", "Trail. /x.", "", "d/", "x/."};
  archive::EntryList entries;
  for (const std::string_view name : names) {
    entries.BeginEntry();
    entries.AppendName(name.data(), name.size());
    entries.FinishEntry(0, 0);
  }
  archive::MemberKeys keys[] = {archive::MemberKeys(entries), archive::MemberKeys(entries)};
  std::vector<std::string> put[2];
  archive::NameOnEach read;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    archive::ReadOnEach(entries[i].Name, read);
    for (std::size_t at = 0; at < 2; ++at) {
      keys[at].Put(entries[i].Name, read.key[at]);
      put[at].emplace_back(read.key[at]);
    }
  }
  for (std::size_t at = 0; at < 2; ++at) {
    for (std::size_t i = 0; i < entries.Count(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(keys[at][i], put[at][i]);
    }
  }
}

}  // namespace
