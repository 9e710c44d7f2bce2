// The end-to-end harness: each case lays out a fresh scratch folder, runs the built unzrq
// there and checks everything the run leaves behind: standard output byte for byte, the
// failure report, the exit status, and the whole tree of files (what was made, and that
// nothing else changed, the archives least of all). The cases every platform shares are in
// extract_test.cpp; those that only one platform has are in its own folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "process_runner.h"
#include "temp_folder.h"
#include "zrq_builder.h"

namespace e2e {

using process::Limit;
using process::Stdout;
using zrq::Build;
using zrq::Entry;

// Something laid out in the scratch folder before the run.
struct Item {
  enum Kind { kFile, kFolder, kSymlink, kHardLink, kFifo } kind;
  std::string path;
  std::string data;  // a file's content, or a link's target
};

inline Item File(std::string path, std::string data) {
  return {Item::kFile, std::move(path), std::move(data)};
}
inline Item Folder(std::string path) {
  return {Item::kFolder, std::move(path), {}};
}
inline Item Symlink(std::string path, std::string target) {
  return {Item::kSymlink, std::move(path), std::move(target)};
}
inline Item HardLink(std::string path, std::string target) {
  return {Item::kHardLink, std::move(path), std::move(target)};
}
inline Item Fifo(std::string path) {
  return {Item::kFifo, std::move(path), {}};
}

// Message lines as they reach standard output.
std::string Lines(std::initializer_list<std::string> lines);
// Bytes that differ from block to block, so that data from a wrong offset shows.
std::string Bytes(std::size_t length, unsigned seed);
std::string Dots(int count);

// The 29-byte archive: a.txt (abc) and b (xy).
extern const std::string kExample;
extern const std::string kExampleOut;
extern const std::vector<Item> kExampleMade;

// The texts of the failure report, as the code holds them.
inline constexpr char kBadName[] = "Ungültiger Dateiname.";
inline constexpr char kTooManyOpen[] = "Zu viele geöffnete Dateien.";
inline constexpr char kDenied[] = "Dateizugriff verweigert.";
inline constexpr char kPastEnd[] = "Versuch hinter dem Dateiende zu lesen.";
inline constexpr char kSharing[] = "E/A-Fehler 32.";
inline constexpr char kNoStdout[] = "E/A-Fehler 105.";
inline constexpr char kDiskFull[] = "E/A-Fehler 112.";
inline constexpr char kFileTooBig[] = "E/A-Fehler 223.";
inline constexpr char kOutOfMemory[] = "Zu wenig Arbeitsspeicher.";

class Scratch;

struct Case {
  std::string name = {};
  std::vector<Item> setup = {};
  std::vector<std::string> args = {};
  std::string out = {};
  std::string failure = {};     // the report's text; empty when the run ends normally
  std::vector<Item> made = {};  // files (only) that the run creates or replaces
  Stdout stdout_to = Stdout::kPipe;
  std::vector<Limit> limits = {};
  std::string failure_class = "EInOutError";
  std::vector<std::string> gone = {};  // what is no longer there after the run
  // Done in the scratch folder as soon as standard output holds `act_on` (POSIX only).
  std::string act_on = {};
  std::function<void(const Scratch&)> act = {};
};

void PrintTo(const Case& c, std::ostream* os);

class Scratch {
 public:
  Scratch();

  const std::string& Work() const { return work_; }
  std::string Path(const std::string& relative) const { return work_ + "/" + relative; }
  void Put(const Item& item) const;
  // Path (relative to the scratch folder) -> what is there.
  std::map<std::string, std::string> Snapshot() const;
  // What lies beside the scratch folder: only the folder itself.
  std::vector<std::string> Beside() const;

 private:
  fixtures::TempFolder base_;
  std::string work_;
};

// Lays out the case, runs unzrq on it and checks all that the run leaves. `prepare` does
// what a table row cannot, right before the run.
void RunCase(const Case& c, const std::function<void(const Scratch&)>& prepare = nullptr);

class Unzrq : public testing::TestWithParam<Case> {};

inline std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

#define TABLE(group, ...)                                                                   \
  INSTANTIATE_TEST_SUITE_P(group, Unzrq, testing::ValuesIn(std::vector<Case>{__VA_ARGS__}), \
                           CaseName)

// From the platform's own cases: a FIFO where it has them, and the bytes of a report's
// text as its build writes them.
void MakeFifo(const std::string& path);
std::string AsReported(const std::string& text);

}  // namespace e2e
