// Extraction through the core's disk writer, after the same first pass as zrq extract.
#include <vector>

#include "archive/disk_writer.h"
#include "archive/extract_plan.h"
#include "archive/opening.h"
#include "archive/parallel_writer.h"
#include "libzrq/handles.h"

namespace {

using archive::Plan;

// Tells each member's outcome to the caller, and keeps what the run's status needs.
class Outcomes {
 public:
  Outcomes(zrq_archive& a, zrq_member_fn each, void* ctx) : a_(a), each_(each), ctx_(ctx) {}

  // False when the caller asks to stop.
  bool Tell(std::size_t index, zrq_outcome outcome, const std::string& why) {
    // A refusal does not end the run. Only the first is kept, and Finished makes it the message;
    // the text always holds at least ": ", so an empty string means that nothing was refused.
    if (outcome == ZRQ_REFUSED && first_refused_.empty()) {
      first_refused_ = libzrq::MemberText(a_.archive.Entries(), index) + ": " + why;
    }
    if (each_ == nullptr) return true;
    const std::string_view name = a_.archive.Entries()[index].Name;
    // The record points at the name and at `why` without copying them, so the callback has to copy
    // what it wants to keep after it returns.
    const zrq_member_result result = {index, name.data(), name.size(), outcome, why.c_str()};
    return each_(ctx_, &result) == 0;
  }

  zrq_status Aborted() {
    return a_.failure.Fail(ZRQ_ERR_ABORTED, a_.path + ": stopped by the caller");
  }

  zrq_status Finished() {
    if (first_refused_.empty()) return ZRQ_OK;
    return a_.failure.Fail(ZRQ_ERR_REFUSED, first_refused_);
  }

 private:
  zrq_archive& a_;
  zrq_member_fn each_;
  void* ctx_;
  std::string first_refused_;
};

// ZRQ_OVERWRITE wins when both flags are set; with neither, a file already there stops the run.
archive::Existing ExistingOf(unsigned flags) {
  if (flags & ZRQ_OVERWRITE) return archive::Existing::kOverwrite;
  if (flags & ZRQ_SKIP_EXISTING) return archive::Existing::kSkip;
  return archive::Existing::kStop;
}

// Nothing is written: every file there that would be replaced is told.
zrq_status Stop(zrq_archive& a, const Plan& plan, Outcomes& outcomes) {
  std::string first;
  for (const Plan::Told& told : plan.told) {
    const std::string text = libzrq::MemberText(a.archive.Entries(), told.member) + ": " + told.why;
    // The failure names the first existing file only, while the callback hears of each one, and of
    // the refused members between them.
    if (told.exists && first.empty()) first = text;
    const zrq_outcome outcome = told.exists ? ZRQ_EXISTS : ZRQ_REFUSED;
    if (!outcomes.Tell(told.member, outcome, told.why)) return outcomes.Aborted();
  }
  return a.failure.Fail(ZRQ_ERR_EXISTS,
                        first + " (ZRQ_OVERWRITE replaces it, ZRQ_SKIP_EXISTING keeps it)");
}

// Tells the writer's outcome for member `i`; false when the run ends with `status`.
bool TellWritten(zrq_archive& a, std::size_t i, archive::DiskWriter::Outcome outcome,
                 const archive::Obstacle& why, Outcomes& outcomes, zrq_status& status) {
  const std::string text =
      archive::OutcomeText(outcome, why, archive::PassedText(a.path, "written"));
  bool told = true;
  switch (outcome) {
    case archive::DiskWriter::kWritten:
      told = outcomes.Tell(i, ZRQ_WRITTEN, text);
      break;
    case archive::DiskWriter::kLeft:
      told = outcomes.Tell(i, ZRQ_KEPT, "a file of that name exists, and is kept");
      break;
    case archive::DiskWriter::kPassed:
    case archive::DiskWriter::kRefused:
      told = outcomes.Tell(i, ZRQ_REFUSED, text);
      break;
    case archive::DiskWriter::kCutShort:
      // The answer is dropped here and for kFailed: the run ends with its own status whether or
      // not the caller wants to go on.
      outcomes.Tell(i, ZRQ_CUT, text);
      status = a.failure.Fail(ZRQ_ERR_CUT_SHORT,
                              libzrq::MemberText(a.archive.Entries(), i) + ": " + text);
      return false;
    case archive::DiskWriter::kFailed:
      outcomes.Tell(i, ZRQ_FAILED, text);
      status = a.failure.Fail(libzrq::StatusOfCode(why.code),
                              libzrq::MemberText(a.archive.Entries(), i) + ": " + text);
      return false;
  }
  // Only the outcomes that let the run continue get here, so the one reason left to end it is the
  // caller's answer.
  if (!told) status = outcomes.Aborted();
  return told;
}

// Plans first and writes after: the folder is opened, MakePlan settles a step for each member, and
// a plan that says stop ends in Stop before WriteMembers is called. Otherwise the callback below
// tells the written members, and tell_plan_before puts the ones passed over between them.
zrq_status Extract(zrq_archive& a, const char* folder, unsigned flags,
                   const std::vector<bool>& selected, Outcomes& outcomes) {
  const archive::EntryList& entries = a.archive.Entries();
  // An archive with a cut directory keeps its handle and can still be listed, so the refusal has
  // to be made here.
  if (a.cut) return a.failure.Fail(ZRQ_ERR_CUT_SHORT, a.path + ": the directory is cut short");
  const archive::Existing existing = ExistingOf(flags);
  archive::DiskWriter writer(a.archive, existing);
  const std::string root = platform::PathFromUtf8(folder == nullptr ? "" : folder);
  const platform::Code code = writer.Open(root);
  if (code != platform::kSuccess) {
    return a.failure.Fail(libzrq::StatusOfCode(code),
                          (root.empty() ? std::string(".") : std::string(folder)) + ": " +
                              archive::FailureText(code));
  }
  const Plan plan = archive::MakePlan(entries, writer, selected, existing);
  if (plan.stop) return Stop(a, plan, outcomes);
  // The members the plan passes over are told in their places among those written.
  std::size_t next = 0, next_told = 0;
  // Tells the selected members from `next` up to `end` that the plan does not write. Say members
  // 0, 2 and 3 are written and 1 is left: the callback for 0 moves `next` to 1, the one for 2
  // first tells 1 as kept and then moves it to 3. Both counters only go forward, so this relies on
  // the writer's callbacks and plan.told coming in member order, with an entry in plan.told for
  // each refused member.
  const auto tell_plan_before = [&](std::size_t end) {
    for (; next < end; ++next) {
      if (!selected[next] || plan.steps[next] == Plan::kWrite) continue;
      if (plan.steps[next] == Plan::kLeave) {
        if (!outcomes.Tell(next, ZRQ_KEPT, "a later member of the same file, or a file kept there"))
          return false;
        continue;
      }
      while (plan.told[next_told].member != next) ++next_told;
      if (!outcomes.Tell(next, ZRQ_REFUSED, plan.told[next_told].why)) return false;
    }
    return true;
  };
  zrq_status status = ZRQ_OK;
  archive::WriteMembers(
      a.archive, writer, entries, plan.written, 0, nullptr,
      [&](std::size_t i, archive::DiskWriter::Outcome outcome, const archive::Obstacle& why) {
        if (!tell_plan_before(i)) {
          status = outcomes.Aborted();
          return false;
        }
        next = i + 1;
        return TellWritten(a, i, outcome, why, outcomes, status);
      });
  // Set by an abort as well as by a failed or cut member; what the plan passed over after that
  // point is not told.
  if (status != ZRQ_OK) return status;
  // The members passed over after the last written one have no callback to bring them up, nor do
  // any when nothing was written.
  if (!tell_plan_before(entries.Count())) return outcomes.Aborted();
  return outcomes.Finished();
}

}  // namespace

// The indexes only set marks, so they may come in any order or twice. All are checked before
// Extract starts: one bad index refuses the whole call with nothing written. With a count of 0
// nothing is selected, but the folder is still opened.
zrq_status zrq_extract_some(zrq_archive* archive, const char* folder, unsigned flags,
                            const size_t* indexes, size_t count, zrq_member_fn each, void* ctx) {
  if (archive == nullptr || (indexes == nullptr && count != 0)) return ZRQ_ERR_ARGUMENT;
  return libzrq::Guarded(archive->failure, archive->path, [&] {
    std::vector<bool> selected(archive->archive.Entries().Count());
    for (std::size_t i = 0; i < count; ++i) {
      if (indexes[i] >= selected.size()) {
        return archive->failure.Fail(ZRQ_ERR_ARGUMENT,
                                     archive->path + ": no member " + std::to_string(indexes[i]));
      }
      selected[indexes[i]] = true;
    }
    Outcomes outcomes(*archive, each, ctx);
    return Extract(*archive, folder, flags, selected, outcomes);
  });
}

// The same run as zrq_extract_some with each member marked.
zrq_status zrq_extract(zrq_archive* archive, const char* folder, unsigned flags, zrq_member_fn each,
                       void* ctx) {
  if (archive == nullptr) return ZRQ_ERR_ARGUMENT;
  return libzrq::Guarded(archive->failure, archive->path, [&] {
    const std::vector<bool> selected(archive->archive.Entries().Count(), true);
    Outcomes outcomes(*archive, each, ctx);
    return Extract(*archive, folder, flags, selected, outcomes);
  });
}
