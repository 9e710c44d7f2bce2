// What a run of unzrq would do with an archive, told from its directory and its length
// alone, and with a folder also from what that folder holds. The run is followed member
// by member in the order unzrq takes: the name rules, the creation of the file, the copy.
#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive_slot.h"
#include "archive/member_copy.h"
#include "platform/platform.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
#include "zrq/files_written.h"
#include "zrq/name_rules.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// What creating a file fails with where a file stands for a folder on its way.
constexpr platform::Code kNoFolder = 3;

struct Tally {
  std::size_t written = 0;
  std::size_t skipped = 0;
  std::size_t replaced = 0;
  std::optional<std::size_t> stop;  // the member at which the run ends
};

std::string MemberText(std::size_t index, const archive::EntryList& entries) {
  return "member " + std::to_string(index + 1) + " (" + Shown(entries[index].Name) + ")";
}

std::string Bytes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Where the folder argument puts a member's file.
std::string PathIn(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder + platform::kPathSeparators[0] + std::string(name);
}

// The failure code that ends unzrq's run, as its report gives it.
std::string Code(platform::Code code) {
  return " (code " + std::to_string(code) + ")";
}

// Why creating the member's file in the folder fails, or empty when it succeeds;
// `replaces` tells of a file there.
std::string CreationTrouble(const std::string& path, bool& replaces) {
  platform::Found found = platform::Found::kNothing;
  const platform::Code code = platform::ProbeMember(path, archive::ArchiveFile.Handle(), found);
  replaces = found == platform::Found::kFile;
  if (code == platform::kSuccess) return std::string();
  std::string why = FailureText(code);
  if (found == platform::Found::kFolder) {
    why = "a folder of this name is in the way";
  } else if (found == platform::Found::kOther) {
    why = "a file of this name that is not plain is in the way";
  } else if (code == platform::kSharingViolation) {
    why = "it is the archive itself, which stays open";
  }
  return why + Code(code);
}

// Why copying the member's data ends the run, or empty when it is all there.
std::string CopyTrouble(const archive::TZRQEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t there = archive::DataThere(entry, archive_size);
  if (there == entry.Size) return std::string();
  return "its data is cut short: " + std::to_string(entry.Size - there) + " of " +
         Bytes(entry.Size) + " missing, its file keeps " +
         Bytes(archive::CopyWrites(entry, archive_size)) + Code(support::kReadPastEnd);
}

class RunForecast {
 public:
  RunForecast(const OpenedArchive& archive, std::optional<std::string> folder)
      : archive_(archive), entries_(archive.Entries()), folder_(std::move(folder)) {}

  // Follows the run on this system; true when it writes every member whole, once.
  bool Here() {
    const System& system = ThisSystem();
    FilesWritten files(system);
    files.Reserve(entries_.Count());
    for (std::size_t i = 0; i < entries_.Count() && !tally_.stop; ++i) Member(i, system, files);
    return tally_.written == entries_.Count() && tally_.replaced == 0;
  }

  void Summary() const {
    Out("summary: " + std::to_string(tally_.written) + " written, " +
        std::to_string(tally_.skipped) + " skipped, " + std::to_string(tally_.replaced) +
        " replaced by a later member" +
        (tally_.stop ? ", the run stops at member " + std::to_string(*tally_.stop + 1) : "") +
        "\n");
  }

  // What another system's name rules change, member by member.
  void Elsewhere(const System& system) {
    const System& here = ThisSystem();
    FilesWritten files(system);
    files.Reserve(entries_.Count());
    const std::string prefix = std::string("on ") + system.name + ", ";
    for (std::size_t i = 0; i < entries_.Count(); ++i) {
      const std::string_view name = entries_[i].Name;
      const std::string reason = SkipReason(name, system);
      const bool skipped_here = !SkipReason(name, here).empty();
      if (!reason.empty()) {
        if (!skipped_here) Out(prefix + "skip " + Shown(name) + ": " + reason + "\n");
        continue;
      }
      if (skipped_here) {
        Out(prefix + "write " + Shown(name) + ": " + Bytes(entries_[i].Size) + "\n");
      }
      if (name.empty()) continue;
      const std::optional<std::size_t> earlier = files.Replaced(name);
      if (earlier && entries_[*earlier].Name != name) {
        Out(prefix + "write " + Shown(name) + ": replacing the file of " +
            MemberText(*earlier, entries_) + ", the same name to " + system.name + "\n");
      }
      files.Add(name, i);
    }
  }

 private:
  void Member(std::size_t index, const System& system, FilesWritten& files) {
    const archive::TZRQEntry& entry = entries_[index];
    const std::string shown = Shown(entry.Name);
    const std::string reason = SkipReason(entry.Name, system);
    if (!reason.empty()) {
      ++tally_.skipped;
      Out("skip " + shown + ": " + reason + "\n");
      return;
    }
    std::string trouble, detail;
    if (entry.Name.empty()) {
      detail = " to standard output";
    } else {
      trouble = FileTrouble(index, files, detail);
    }
    if (trouble.empty()) trouble = CopyTrouble(entry, archive_.Size());
    if (!trouble.empty()) {
      tally_.stop = index;
      Out("stop " + shown + ": " + trouble + "\n");
      return;
    }
    ++tally_.written;
    Out("write " + shown + ": " + Bytes(entry.Size) + detail + "\n");
  }

  // What stands in the way of the member's file; `detail` tells what it replaces.
  std::string FileTrouble(std::size_t index, FilesWritten& files, std::string& detail) {
    const archive::TZRQEntry& entry = entries_[index];
    if (const auto in_the_way = files.InTheWay(entry.Name)) {
      return "the file of " + MemberText(*in_the_way, entries_) +
             " stands where a folder is needed" + Code(kNoFolder);
    }
    const std::optional<std::size_t> earlier = files.Replaced(entry.Name);
    bool replaces_file = false;
    if (!earlier && folder_) {
      const std::string trouble = CreationTrouble(PathIn(*folder_, entry.Name), replaces_file);
      if (!trouble.empty()) return trouble;
    }
    if (earlier) {
      ++tally_.replaced;
      detail = ", replacing the file of " + MemberText(*earlier, entries_);
    } else if (replaces_file) {
      detail = ", replacing the file there";
    }
    files.Add(entry.Name, index);
    return std::string();
  }

  const OpenedArchive& archive_;
  const archive::EntryList& entries_;
  const std::optional<std::string> folder_;
  Tally tally_;
};

// Whether the folder operand names a folder; false after telling why not.
bool IsFolder(const std::string& folder) {
  if (folder.empty()) {
    UsageProblem("check", "the folder operand is empty");
    return false;
  }
  platform::PathKind kind = platform::PathKind::kMissing;
  const platform::Code code = platform::StatusOf(folder, true, kind);
  if (code == platform::kSuccess && kind == platform::PathKind::kFolder) return true;
  Problem(folder, code != platform::kSuccess             ? FailureText(code)
                  : kind == platform::PathKind::kMissing ? "no such folder"
                                                         : "not a folder");
  return false;
}

}  // namespace

int Check(const Options& options) {
  std::optional<std::string> folder;
  if (options.operands.size() == 2) folder = options.operands[1];
  if (options.Has("--here")) {
    if (folder) {
      UsageProblem("check", "--here and a folder both name the folder");
      return kTrouble;
    }
    folder = std::string();
  } else if (folder && !IsFolder(*folder)) {
    return kTrouble;
  }
  OpenedArchive archive;
  if (!archive.Open(options.operands[0])) return kTrouble;
  if (archive.DirectoryCutAt()) {
    Out("stop: " + DirectoryCutText(archive) + "; nothing is written\n");
    return kProblem;
  }
  RunForecast forecast(archive, folder);
  const bool whole = forecast.Here();
  for (const System& system : kSystems) {
    if (&system != &ThisSystem()) forecast.Elsewhere(system);
  }
  forecast.Summary();
  return whole ? kSuccess : kProblem;
}

}  // namespace zrq
