#include "archive/disk_writer.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/extract_plan.h"
#include "zrq/failure_text.h"
#include "zrq/progress.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

struct Request {
  std::string folder;
  std::string archive;
  std::vector<std::string> members;
  Existing existing = Existing::kStop;
  bool verbose = false;
  bool quiet = false;
};

bool Usage(const std::string& problem) {
  Problem("extract", problem + " (try 'zrq extract --help')");
  return false;
}

bool Parse(const Args& args, Request& request) {
  bool options_end = false;
  bool existing_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_end && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-C") {
        if (++i == args.size()) return Usage("-C needs a folder");
        request.folder = args[i];
      } else if (arg == "--overwrite" || arg == "--skip-existing") {
        if (existing_given) return Usage("--overwrite and --skip-existing exclude each other");
        existing_given = true;
        request.existing = arg == "--overwrite" ? Existing::kOverwrite : Existing::kSkip;
      } else if (arg == "-v") {
        request.verbose = true;
      } else if (arg == "--quiet") {
        request.quiet = true;
      } else {
        return Usage("unknown option " + Shown(arg));
      }
    } else if (request.archive.empty()) {
      request.archive = arg;
    } else {
      request.members.push_back(arg);
    }
  }
  if (request.archive.empty()) return Usage("no archive named");
  return true;
}

// Whether the folder is there to unpack into; false after telling why not.
bool IsFolder(const std::string& folder) {
  if (folder.empty()) return true;
  platform::PathKind kind = platform::PathKind::kMissing;
  const platform::Code code = platform::StatusOf(folder, true, kind);
  if (code == platform::kSuccess && kind == platform::PathKind::kFolder) return true;
  Problem(folder, code != platform::kSuccess             ? FailureText(code)
                  : kind == platform::PathKind::kMissing ? "no such folder"
                                                         : "not a folder");
  return false;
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
      Problem(entry.Name, "cut short: the archive ends inside its data; its file is removed");
      break;
    case archive::DiskWriter::kFailed:
      Problem(entry.Name, ObstacleText(why) + "; its file is removed");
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

int Extract(const Args& args) {
  Request request;
  if (!Parse(args, request)) return kTrouble;
  if (!IsFolder(request.folder)) return kProblem;
  OpenedArchive opened;
  if (!opened.Open(request.archive)) return kTrouble;
  if (opened.DirectoryCutAt()) {
    Problem(request.archive, DirectoryCutText(opened));
    return kProblem;
  }
  archive::DiskWriter writer(opened.Archive(), request.existing);
  const platform::Code code = writer.Open(request.folder);
  if (code != platform::kSuccess) {
    Problem(request.folder.empty() ? "." : request.folder, FailureText(code));
    return kProblem;
  }
  const Plan plan = MakePlan(opened.Entries(), writer, request.members, request.existing);
  if (plan.stop) return kProblem;
  return WriteMembers(request, opened, writer, plan);
}

}  // namespace zrq
