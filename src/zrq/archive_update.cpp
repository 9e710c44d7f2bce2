/*
 * Rewrites an archive in place: MayUpdate refuses one that cannot be copied whole, then
 * WriteUpdated registers the kept and added members with a writer, copies both groups into a new
 * file and commits it. The order of names given to the writer is the order in which the data must
 * follow. Until Commit the old archive is untouched, so every earlier return leaves it as it was.
 */
#include "zrq/archive_update.h"

#include <cstdint>
#include <optional>

#include "archive/failure_text.h"
#include "archive/writer.h"
#include "support/in_out_error.h"
#include "zrq/console.h"
#include "zrq/create_copy.h"
#include "zrq/driver.h"
#include "zrq/new_archive.h"
#include "zrq/progress.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// Copies the kept members in runs of those that lie back to back, each run in one copy
// inside the platform.
void CopyKept(OpenedArchive& old, const std::vector<bool>& keep, archive::ArchiveWriter& writer,
              Progress& progress) {
  const archive::EntryList& entries = old.Entries();
  std::size_t i = 0;
  while (i < entries.Count()) {
    if (!keep[i]) {
      ++i;
      continue;
    }
    // The run starts empty at the member's own offset. Members of 50 bytes at 100 and 20 bytes at
    // 150 make one run of 70; a next one at 180 starts another, as 180 is not 100 + 70. The sums
    // are made in 64 bits so that they cannot wrap before the comparison.
    archive::TZRQEntry run{std::string_view(), entries[i].Offset, 0};
    std::size_t members = 0;
    while (i < entries.Count() && keep[i] &&
           std::uint64_t{entries[i].Offset} == std::uint64_t{run.Offset} + run.Size &&
           std::uint64_t{run.Size} + entries[i].Size <= UINT32_MAX) {
      run.Size += entries[i].Size;
      ++members;
      ++i;
    }
    const std::uint64_t copied = old.Archive().CopyMember(run, writer.Hand(), true);
    writer.Took(copied);
    progress.AddBytes(copied);
    for (std::size_t m = 0; m < members; ++m) progress.AddMember();
  }
}

}  // namespace

bool MayUpdate(OpenedArchive& old) {
  if (old.Archive().IsStream()) {
    Problem(old.Path(), "read once through, so it cannot be changed in place");
    return false;
  }
  if (old.DirectoryCutAt()) {
    Problem(old.Path(), DirectoryCutText(old) + "; nothing is changed");
    return false;
  }
  // An archive whose size is unknown is measured as 0 bytes long.
  const std::optional<std::size_t> cut =
      archive::FirstCutShort(old.Entries(), old.Archive().Size().value_or(0));
  if (!cut) return true;
  Problem(old.Path(), MemberCalled(old.Entries(), *cut) + " is cut short; nothing is changed");
  return false;
}

int WriteUpdated(OpenedArchive& old, const std::vector<bool>& keep,
                 const std::vector<std::string>& names, const std::vector<bool>& in_a_folder,
                 bool quiet, bool skip_refused) {
  const archive::EntryList& entries = old.Entries();
  platform::FileIdentity identity;
  platform::Identify(old.Archive().Handle(), identity);
  MemberCopier copier({identity}, identity);
  archive::ArchiveWriter writer;
  std::vector<std::uint64_t> sizes;
  std::size_t kept = 0;
  // Kept names go in first, so the writer's indexes below kept are old members and the added files
  // start at kept, where the second copy loop begins.
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (!keep[i]) continue;
    writer.AddName(entries[i].Name);
    sizes.push_back(entries[i].Size);
    ++kept;
  }
  const InputsLooked looked =
      LookAtInputs(names, in_a_folder, copier, writer, skip_refused, std::move(sizes));
  if (looked == InputsLooked::kNone) {
    return kProblem;
  }
  NewArchive fresh;
  if (const platform::Code code = fresh.Create(old.Path())) {
    Problem(old.Path(), archive::FailureText(code));
    return kTrouble;
  }
  try {
    Progress progress(quiet, writer.Count(), writer.DataSize());
    writer.Begin(fresh.Handle());
    CopyKept(old, keep, writer, progress);
    for (std::size_t i = kept; i < writer.Count(); ++i) {
      if (!copier.Copy(i, writer, progress)) return kProblem;
      progress.AddMember();
    }
    writer.Finish();
    // Windows renames nothing over a file held open.
    old.Archive().Close();
  } catch (const support::EInOutError& error) {
    Problem(old.Path(), archive::FailureText(error.Code()));
    return kTrouble;
  }
  // Commit comes after the old archive is closed, because it renames over that path.
  if (!fresh.Commit()) return kTrouble;
  return looked == InputsLooked::kSome ? kProblem : kSuccess;
}

}  // namespace zrq
