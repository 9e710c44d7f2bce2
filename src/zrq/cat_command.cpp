#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "archive/archive_slot.h"
#include "archive/member_copy.h"
#include "platform/platform.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// Each name's last member: the one whose bytes a run of unzrq leaves in the file.
std::unordered_map<std::string_view, std::size_t> LastOfEachName(
    const archive::EntryList& entries) {
  std::unordered_map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < entries.Count(); ++i) last.insert_or_assign(entries[i].Name, i);
  return last;
}

// Writes what the archive holds of the member to standard output; false, after telling how
// much is missing, when that is not all of it.
bool WriteMember(const archive::TZRQEntry& entry, std::uint64_t archive_size, platform::File out,
                 char (&buffer)[archive::kCopyBlockSize]) {
  archive::TZRQEntry part = entry;
  part.Size = static_cast<std::uint32_t>(archive::DataThere(entry, archive_size));
  archive::ArchiveFile.Seek(entry.Offset);
  archive::CopyMemberData(part, archive_size, out, true, buffer);
  if (part.Size == entry.Size) return true;
  Problem(entry.Name, "cut short: " + std::to_string(entry.Size - part.Size) + " of " +
                          std::to_string(entry.Size) + " bytes missing");
  return false;
}

// The failures that only a write meets: a full disk, a reader gone, a file size limit.
bool OnlyAWriteFails(platform::Code code) {
  return code == support::kDiskFull || code == 109 || code == 112 || code == 223;
}

}  // namespace

int Cat(const Options& options) {
  OpenedArchive archive;
  if (!archive.Open(options.operands[0])) return kTrouble;
  int status = kSuccess;
  if (archive.DirectoryCutAt()) {
    Problem(archive.Path(), DirectoryCutText(archive));
    status = kProblem;
  }
  const platform::File out = platform::StandardOutput();
  if (!out.IsOpen()) {
    OutputProblem(support::kNoStandardOutput);
    return kTrouble;
  }
  const auto last = LastOfEachName(archive.Entries());
  char buffer[archive::kCopyBlockSize];
  for (std::size_t i = 1; i < options.operands.size(); ++i) {
    const std::string& name = options.operands[i];
    const auto found = last.find(name);
    if (found == last.end()) {
      Problem(name, "not in " + Shown(archive.Path()));
      status = kProblem;
      continue;
    }
    try {
      if (!WriteMember(archive.Entries()[found->second], archive.Size(), out, buffer)) {
        status = kProblem;
      }
    } catch (const support::EInOutError& error) {
      // A read or a write failed: nothing after it can be trusted to follow in order.
      if (OnlyAWriteFails(error.Code())) {
        OutputProblem(error.Code());
      } else {
        Problem(name, FailureText(error.Code()));
      }
      return kTrouble;
    }
  }
  return status;
}

}  // namespace zrq
