#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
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

// Writes what the archive holds of the member to standard output; false, after telling how
// much is missing, when that is not all of it.
bool WriteMember(const archive::TZRQEntry& entry, OpenedArchive& archive, platform::File out) {
  const std::uint64_t written = archive.Archive().CopyMember(entry, out, true, nullptr, true);
  if (written == entry.Size) return true;
  Problem(entry.Name, "cut short: " + std::to_string(entry.Size - written) + " of " +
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
  // The last member to reach each file, by the name the files go by here: the one whose
  // bytes a run of unzrq leaves in it.
  const archive::EntryList& entries = archive.Entries();
  archive::FileKeys keys(entries, archive::ThisSystem());
  archive::LastByKey<archive::FileKeys> last(keys, entries.Count());
  for (std::size_t i = 0; i < entries.Count(); ++i) last.Put(i);
  for (std::size_t i = 1; i < options.operands.size(); ++i) {
    const std::string& name = options.operands[i];
    const std::size_t found = last.Find(keys.Add(name));
    if (found == last.kNone) {
      Problem(name, "not in " + Shown(archive.Path()));
      status = kProblem;
      continue;
    }
    const archive::TZRQEntry& entry = entries[found];
    // Nothing of the stream is read for it: the members after it are still there.
    if (!archive.Archive().CanCopy(entry)) {
      Problem(name, PassedText(archive, "asked for", "ask in archive order"));
      status = kProblem;
      continue;
    }
    try {
      if (!WriteMember(entry, archive, out)) {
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
