/*
 * Unpacks the selected members of an archive below a folder. Extract reads the request, opens the
 * archive and then the folder, and has a plan made of what can be written before any member is.
 * TellPlan reports what the plan leaves out, and WriteMembers writes the rest, with workers unless
 * one job is asked for. Problems that let the run go on are gathered in the plan's `refused`,
 * which turns a finished run into kProblem.
 */
#include "archive/disk_writer.h"
#include "archive/extract_plan.h"
#include "archive/failure_text.h"
#include "archive/parallel_writer.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/member_selection.h"
#include "zrq/options.h"
#include "zrq/progress.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

using archive::Existing;
using archive::LeftText;
using archive::ObstacleText;
using archive::Plan;

// Workers beside the reader, by default: what measured fastest both on tmpfs and on ext4
// (bench/RESULTS.md).
constexpr unsigned kDefaultJobs = 2;
// Each worker holds one of the platform's slots for what an interrupt removes.
constexpr unsigned kMostJobs = 64;

// The defaults hold for options not given: an empty folder means the current one, and a file
// already there is not replaced.
struct Request {
  std::string folder;
  std::string archive;
  MemberRequest members;
  Existing existing = Existing::kStop;
  bool verbose = false;
  bool quiet = false;
  unsigned jobs = kDefaultJobs;
};

// Returns false so that a caller can report a problem and fail in one statement.
bool Usage(const std::string& problem) {
  UsageProblem("extract", problem);
  return false;
}

// "-j N": a whole number of workers, 1 to kMostJobs.
bool ReadJobs(const Options& options, unsigned& jobs) {
  const std::string* value = options.Value("-j");
  if (value == nullptr) return true;
  unsigned number = 0;
  for (const char digit : *value) {
    // Testing the number before it grows keeps it from overflowing: it is at most 64 when
    // multiplied, so it never passes 649. For "650" it reaches 65, and the last digit then sets it
    // to 0, which the range check refuses, as it does an empty value.
    if (digit < '0' || digit > '9' || number > kMostJobs) {
      number = 0;
      break;
    }
    number = number * 10 + static_cast<unsigned>(digit - '0');
  }
  if (number < 1 || number > kMostJobs) {
    return Usage("option '-j' takes a number of workers from 1 to " + std::to_string(kMostJobs) +
                 ", not '" + Shown(*value) + "'");
  }
  jobs = number;
  return true;
}

// Fills everything but the members, which Extract reads after it has checked the folder.
bool Parse(const Options& options, Request& request) {
  if (!ReadFolderOption(options, "extract", request.folder)) return false;
  if (!ReadJobs(options, request.jobs)) return false;
  request.archive = options.operands[0];
  if (options.Has("--overwrite")) request.existing = Existing::kOverwrite;
  // Set after --overwrite, so keeping the existing file wins if both options are present.
  if (options.Has("--skip-existing")) request.existing = Existing::kSkip;
  request.verbose = options.Has("-v");
  request.quiet = options.Has("--quiet");
  if (request.archive.empty()) return Usage("no archive named");
  return true;
}

// Tells, in archive order, why members of the plan are not written.
void TellPlan(const archive::EntryList& entries, const Plan& plan) {
  for (const Plan::Told& told : plan.told) {
    // The hint about the two options is added only where an existing file is the reason, as they
    // would not help with the others.
    Problem(
        entries[told.member].Name,
        told.exists ? told.why + " (--overwrite replaces it, --skip-existing keeps it)" : told.why);
  }
}

// Tells why the member was not written, if it was not.
void Tell(const OpenedArchive& opened, const archive::TZRQEntry& entry,
          archive::DiskWriter::Outcome outcome, const archive::Obstacle& why) {
  // An empty text means there is nothing to tell about this outcome.
  const std::string text = archive::OutcomeText(
      outcome, why, PassedText(opened, "written", "extract it alone, or from a file"));
  if (!text.empty()) Problem(entry.Name, text);
}

// Exit status: a cut member gives kProblem and a failure kTrouble, both ahead of `refused`;
// otherwise `refused` alone decides between kProblem and kSuccess.
int WriteMembers(const Request& request, OpenedArchive& opened, archive::DiskWriter& writer,
                 const Plan& plan) {
  const archive::EntryList& entries = opened.Entries();
  Progress progress(request.quiet, plan.written.size(), plan.bytes);
  bool refused = plan.refused;
  int status = kSuccess;
  // Called with each member's outcome; returning false asks for the run to end. A refused or
  // passed member returns true, so the members after it are still written, but `refused` remembers
  // it for the exit status.
  const auto told = [&](std::size_t i, archive::DiskWriter::Outcome outcome,
                        const archive::Obstacle& why) {
    Tell(opened, entries[i], outcome, why);
    if (outcome == archive::DiskWriter::kCutShort) status = kProblem;
    if (outcome == archive::DiskWriter::kFailed) status = kTrouble;
    if (status != kSuccess) return false;
    refused = refused || outcome == archive::DiskWriter::kRefused ||
              outcome == archive::DiskWriter::kPassed;
    if (outcome == archive::DiskWriter::kWritten && request.verbose) {
      Out(Shown(entries[i].Name));
      Out("\n");
    }
    // Members refused or passed count too, since the total given to `progress` is that of all
    // planned members.
    progress.AddMember();
    return true;
  };
  // -j 1: this thread alone, member after member.
  archive::WriteMembers(opened.Archive(), writer, entries, plan.written,
                        request.jobs == 1 ? 0 : request.jobs, &progress, told);
  if (status != kSuccess) return status;
  return refused ? kProblem : kSuccess;
}

}  // namespace

int Extract(const Options& options) {
  Request request;
  if (!Parse(options, request)) return kTrouble;
  // The current folder, unless one is named.
  if (!request.folder.empty() && !IsFolderOperand(request.folder)) return kTrouble;
  if (!ReadMemberRequest(options, 1, request.members)) return kTrouble;
  OpenedArchive opened;
  if (!opened.Open(request.archive)) return kTrouble;
  // Ends the run before the folder is opened, so an archive with a cut directory leaves nothing
  // half unpacked.
  if (opened.DirectoryCutAt()) {
    Problem(opened.Path(), DirectoryCutText(opened));
    return kProblem;
  }
  archive::DiskWriter writer(opened.Archive(), request.existing);
  const platform::Code code = writer.Open(request.folder);
  if (code != platform::kSuccess) {
    Problem(request.folder.empty() ? "." : request.folder, archive::FailureText(code));
    return kProblem;
  }
  bool all_found = true;
  const std::vector<bool> selected =
      SelectMembers(opened.Entries(), request.members, Shown(opened.Path()), all_found);
  Plan plan = archive::MakePlan(opened.Entries(), writer, selected, request.existing);
  TellPlan(opened.Entries(), plan);
  // Comes after TellPlan, so the reasons are printed even when nothing is written.
  if (plan.stop) return kProblem;
  // A name that matched nothing does not keep the others from being written; it only makes the
  // exit status kProblem.
  plan.refused = plan.refused || !all_found;
  return WriteMembers(request, opened, writer, plan);
}

}  // namespace zrq
