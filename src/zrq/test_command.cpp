// zrq test: each archive read whole, header, directory and every member's data, and told
// in one line: intact, or what is wrong with it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/failure_text.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

std::string Counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// kSuccess when intact, kProblem when damaged (told), kTrouble when it could not be read.
int TestOne(const std::string& path) {
  OpenedArchive opened;
  if (!opened.Open(path)) return opened.NotAnArchive() ? kProblem : kTrouble;
  const std::string shown = Shown(opened.Path());
  if (opened.DirectoryCutAt()) {
    Problem(opened.Path(), DirectoryCutText(opened));
    return kProblem;
  }
  archive::Archive& archive = opened.Archive();
  try {
    // Every byte is read, so that a failing read shows, from a stream as from a file.
    archive.ReadToEnd();
  } catch (const support::EInOutError& error) {
    Problem(opened.Path(), archive::FailureText(error.Code()));
    return kTrouble;
  }
  const std::uint64_t size = archive.Position();
  const archive::EntryList& entries = opened.Entries();
  // The header and every entry read belong to the archive, whatever DirSize says.
  std::uint64_t data_end = std::max<std::uint64_t>(archive.DataStart(), archive.EndOfEntries());
  std::uint64_t bytes = 0;
  if (const std::optional<std::size_t> cut = archive::FirstCutShort(entries, size)) {
    const archive::TZRQEntry& entry = entries[*cut];
    Problem(opened.Path(), MemberCalled(entries, *cut) + " is cut short: " +
                               std::to_string(entry.Size - archive::DataThere(entry, size)) +
                               " of " + Counted(entry.Size, "byte", "bytes") + " missing");
    return kProblem;
  }
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const archive::TZRQEntry& entry = entries[i];
    bytes += entry.Size;
    data_end = std::max<std::uint64_t>(data_end, std::uint64_t{entry.Offset} + entry.Size);
  }
  if (size > data_end) {
    Problem(opened.Path(), Counted(size - data_end, "byte", "bytes") + " after the last member");
    return kProblem;
  }
  Out(shown + ": intact, " + Counted(entries.Count(), "member", "members") + ", " +
      Counted(bytes, "byte", "bytes") + "\n");
  return kSuccess;
}

}  // namespace

int Test(const Options& options) {
  int status = kSuccess;
  for (const std::string& path : options.operands) status = std::max(status, TestOne(path));
  return status;
}

}  // namespace zrq
