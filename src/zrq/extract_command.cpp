#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/extract_member.h"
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

// The folder's prefix for the members' paths: "" for the current folder, else ending in
// '/'. Empty after telling why when it is not a folder.
bool Root(const std::string& folder, std::string& root) {
  if (folder.empty()) return true;
  platform::PathKind kind = platform::PathKind::kMissing;
  const platform::Code code = platform::StatusOf(folder, true, kind);
  if (code != platform::kSuccess || kind != platform::PathKind::kFolder) {
    Problem(folder, code != platform::kSuccess             ? FailureText(code)
                    : kind == platform::PathKind::kMissing ? "no such folder"
                                                           : "not a folder");
    return false;
  }
  root = folder;
  if (root.back() != '/' && root.back() != '\\') root.push_back('/');
  return true;
}

int WriteMembers(const Request& request, OpenedArchive& opened, const std::string& root,
                 const Plan& plan) {
  const archive::EntryList& entries = opened.Entries();
  MemberWriter writer(opened.Archive(), root, request.existing);
  Progress progress(request.quiet, plan.members, plan.bytes);
  bool refused = plan.refused;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    const MemberWriter::Outcome outcome = writer.Write(entries[i], progress);
    if (outcome == MemberWriter::kCutShort) return kProblem;
    if (outcome == MemberWriter::kFailed) return kTrouble;
    refused = refused || outcome == MemberWriter::kRefused;
    if (outcome == MemberWriter::kWritten && request.verbose) {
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
  std::string root;
  if (!Root(request.folder, root)) return kProblem;
  OpenedArchive opened;
  if (!opened.Open(request.archive)) return kTrouble;
  if (opened.DirectoryCutAt()) {
    Problem(request.archive, DirectoryCutText(opened));
    return kProblem;
  }
  const Plan plan = MakePlan(opened.Entries(), root, request.members, request.existing);
  if (plan.stop) return kProblem;
  return WriteMembers(request, opened, root, plan);
}

}  // namespace zrq
