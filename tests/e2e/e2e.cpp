/*
 * Sets up a scratch folder, runs the program in it and compares what is left with what the case
 * expects. RunCase drives the order: items are put in place, the tree is recorded, the run
 * follows, and a second snapshot is held against the first one as changed by the case's made and
 * gone lists. Mismatches are reported as non-fatal failures, so one run can show several.
 */
#include "e2e.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Shorten(const std::string& text) {
  const std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
  return testing::PrintToString(shown) + " (" + std::to_string(text.size()) + " bytes)";
}

void ExpectTree(const Tree& actual, const Tree& expected) {
  for (const auto& [path, what] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) {
      ADD_FAILURE() << path << " is missing; expected " << Shorten(what);
    } else if (found->second != what) {
      ADD_FAILURE() << path << " holds " << Shorten(found->second) << "; expected "
                    << Shorten(what);
    }
  }
  for (const auto& [path, what] : actual) {
    if (expected.count(path) == 0) ADD_FAILURE() << path << " was made: " << Shorten(what);
  }
}

// The report, whose code offset cannot be foreseen, then the separate CR LF.
void ExpectReport(const std::string& err, const std::string& class_name, const std::string& text) {
  const std::string head = "Exception " + class_name + " in Modul " UNZRQ_MODULE " bei ";
  const std::string tail = ".\r\n" + AsReported(text) + "\r\n\r\n";
  // The size is checked first, so the compares and the eight digit reads below stay inside err.
  bool matches = err.size() == head.size() + 8 + tail.size() &&
                 err.compare(0, head.size(), head) == 0 &&
                 err.compare(head.size() + 8, std::string::npos, tail) == 0;
  for (std::size_t i = 0; matches && i < 8; ++i) {
    const char digit = err[head.size() + i];
    matches = (digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F');
  }
  EXPECT_TRUE(matches) << "stderr: " << testing::PrintToString(err) << "\nexpected the report of "
                       << class_name << " with " << testing::PrintToString(text);
}

}  // namespace

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Bytes(std::size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  // The i / 251 term keeps blocks from repeating: 7 * 32768 is a multiple of 256, yet byte 32768
  // is 130 above byte 0.
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
  return bytes;
}

std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += "./";
  return dots;
}

// The length is given because the text holds zero bytes, at the first of which a plain C string
// would end.
const std::string kExample("VXBG\x10\0\0\0a.txt\0\x03\0\0\0b\0\x02\0\0\0abcxy", 29);
const std::string kExampleOut =
    Lines({"Extracting from a.zrq ...", "Extracting a.txt @ 24 (3 bytes)",
           "Extracting b @ 27 (2 bytes)"});
const std::vector<Item> kExampleMade = {File("a.txt", "abc"), File("b", "xy")};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// base_ is initialised before work_, as declared, so its path is ready here; generic_string gives
// forward slashes, which Path() goes on with.
Scratch::Scratch() : base_("unzrq-e2e-"), work_(base_.Path().generic_string() + "/work") {
  fs::create_directory(work_);
}

void Scratch::Put(const Item& item) const {
  const std::string path = Path(item.path);
  switch (item.kind) {
    case Item::kFile: {
      std::ofstream out(path, std::ios::binary);
      out.write(item.data.data(), static_cast<std::streamsize>(item.data.size()));
      if (!out) throw std::runtime_error("cannot write " + path);
      break;
    }
    case Item::kFolder:
      fs::create_directory(path);
      break;
    case Item::kSymlink:
      fs::create_symlink(item.data, path);
      break;
    case Item::kHardLink:
      // The target is taken relative to the scratch folder and must already be there, whereas a
      // symlink's target is stored as given.
      fs::create_hard_link(Path(item.data), path);
      break;
    case Item::kFifo:
      MakeFifo(path);
      break;
  }
}

Tree Scratch::Snapshot() const {
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work_)) {
    // Forward slashes on every platform, so that keys match the paths written in the cases.
    const std::string relative = fs::relative(entry.path(), work_).generic_string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      tree[relative] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      tree[relative] = "folder";
    } else if (fs::is_fifo(status)) {
      // Told apart before any read: opening a FIFO for reading would wait for a writer.
      tree[relative] = "fifo";
    } else if (entry.file_size() > (std::uintmax_t{1} << 28)) {
      // Too big to read in a test: its size and time of last change stand for it.
      tree[relative] = "file of " + std::to_string(entry.file_size()) + " bytes, changed at " +
                       std::to_string(entry.last_write_time().time_since_epoch().count());
    } else {
      tree[relative] = "file " + ReadAll(entry.path());
    }
  }
  return tree;
}

std::vector<std::string> Scratch::Beside() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(base_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

void RunCase(const Case& c, const std::function<void(const Scratch&)>& prepare) {
  const Scratch scratch;
  for (const Item& item : c.setup) scratch.Put(item);
  if (prepare) prepare(scratch);
  // Taken after prepare, so what it lays out counts as present before the run.
  Tree expected = scratch.Snapshot();
  for (const Item& item : c.made) expected[item.path] = "file " + item.data;
  // Removed last, so a path that is both made and gone counts as gone.
  for (const std::string& path : c.gone) expected.erase(path);

  bool acted = false;
  process::Options options{scratch.Work(), c.stdout_to, c.limits};
  if (c.act) {
    options.act_on = c.act_on;
    // The references stay valid, since scratch, c and acted all outlive the Run call below.
    options.act = [&] {
      c.act(scratch);
      acted = true;
    };
  }
  const process::Result result = process::Run(UNZRQ_EXE, c.args, options);
  if (c.act) {
    // Without this check a case could pass although its act never took place.
    EXPECT_TRUE(acted) << "never saw " << testing::PrintToString(c.act_on);
  }

  EXPECT_EQ(result.signal, 0);
  // Up to 1024 bytes both texts are printed whole on a mismatch; a longer one is shortened to its
  // first 80 bytes.
  if (result.out.size() <= 1024) {
    EXPECT_EQ(result.out, c.out);
  } else {
    EXPECT_TRUE(result.out == c.out) << "stdout: " << Shorten(result.out);
  }
  if (c.failure.empty()) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  } else {
    ExpectReport(result.err, c.failure_class, c.failure);
    EXPECT_EQ(result.status, 1);
  }
  ExpectTree(scratch.Snapshot(), expected);
  // A member that climbed out with "../x" would land beside work and show here.
  EXPECT_EQ(scratch.Beside(), std::vector<std::string>{"work"});
}

TEST_P(Unzrq, Run) {
  RunCase(GetParam());
}

}  // namespace e2e
