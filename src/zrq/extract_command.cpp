#include "archive/disk_writer.h"
#include "archive/extract_plan.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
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

struct Request {
  std::string folder;
  std::string archive;
  MemberRequest members;
  Existing existing = Existing::kStop;
  bool verbose = false;
  bool quiet = false;
};

bool Usage(const std::string& problem) {
  UsageProblem("extract", problem);
  return false;
}

bool Parse(const Options& options, Request& request) {
  if (!ReadFolderOption(options, "extract", request.folder)) return false;
  request.archive = options.operands[0];
  if (options.Has("--overwrite")) request.existing = Existing::kOverwrite;
  if (options.Has("--skip-existing")) request.existing = Existing::kSkip;
  request.verbose = options.Has("-v");
  request.quiet = options.Has("--quiet");
  if (request.archive.empty()) return Usage("no archive named");
  return true;
}

// Tells, in archive order, why members of the plan are not written.
void TellPlan(const archive::EntryList& entries, const Plan& plan) {
  for (const Plan::Told& told : plan.told) {
    Problem(
        entries[told.member].Name,
        told.exists ? told.why + " (--overwrite replaces it, --skip-existing keeps it)" : told.why);
  }
}

// Tells why the member was not written, if it was not.
void Tell(const archive::TZRQEntry& entry, archive::DiskWriter::Outcome outcome,
          const archive::Obstacle& why) {
  switch (outcome) {
    case archive::DiskWriter::kWritten:
    case archive::DiskWriter::kLeft:
      break;
    case archive::DiskWriter::kRefused:
      Problem(entry.Name, ObstacleText(why) + ", not written");
      break;
    case archive::DiskWriter::kCutShort:
      Problem(entry.Name, "cut short: the archive ends inside its data" + LeftText(why));
      break;
    case archive::DiskWriter::kFailed:
      Problem(entry.Name, ObstacleText(why) + LeftText(why));
      break;
  }
}

int WriteMembers(const Request& request, const OpenedArchive& opened, archive::DiskWriter& writer,
                 const Plan& plan) {
  const archive::EntryList& entries = opened.Entries();
  Progress progress(request.quiet, plan.members, plan.bytes);
  bool refused = plan.refused;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    // Refused before its file is made, and without a byte read: the rest can follow.
    if (!opened.Archive().CanCopy(entries[i])) {
      Problem(entries[i].Name, PassedText(opened, "written", "extract it alone, or from a file"));
      refused = true;
      progress.AddMember();
      continue;
    }
    archive::Obstacle why;
    const archive::DiskWriter::Outcome outcome = writer.Write(entries[i], &progress, why);
    Tell(entries[i], outcome, why);
    if (outcome == archive::DiskWriter::kCutShort) return kProblem;
    if (outcome == archive::DiskWriter::kFailed) return kTrouble;
    refused = refused || outcome == archive::DiskWriter::kRefused;
    if (outcome == archive::DiskWriter::kWritten && request.verbose) {
      Out(Shown(entries[i].Name));
      Out("\n");
    }
    progress.AddMember();
  }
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
  if (opened.DirectoryCutAt()) {
    Problem(opened.Path(), DirectoryCutText(opened));
    return kProblem;
  }
  archive::DiskWriter writer(opened.Archive(), request.existing);
  const platform::Code code = writer.Open(request.folder);
  if (code != platform::kSuccess) {
    Problem(request.folder.empty() ? "." : request.folder, FailureText(code));
    return kProblem;
  }
  bool all_found = true;
  const std::vector<bool> selected =
      SelectMembers(opened.Entries(), request.members, Shown(opened.Path()), all_found);
  Plan plan = archive::MakePlan(opened.Entries(), writer, selected, request.existing);
  TellPlan(opened.Entries(), plan);
  if (plan.stop) return kProblem;
  plan.refused = plan.refused || !all_found;
  return WriteMembers(request, opened, writer, plan);
}

}  // namespace zrq
