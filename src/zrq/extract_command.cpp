#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/extract_member.h"
#include "zrq/extract_plan.h"
#include "zrq/failure_text.h"
#include "zrq/options.h"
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
  UsageProblem("extract", problem);
  return false;
}

bool Parse(const Options& options, Request& request) {
  if (const std::string* folder = options.Value("-C")) {
    if (folder->empty()) return Usage("option '-C' names no folder: its value is empty");
    request.folder = *folder;
  }
  request.archive = options.operands[0];
  request.members.assign(options.operands.begin() + 1, options.operands.end());
  if (options.Has("--overwrite")) request.existing = Existing::kOverwrite;
  if (options.Has("--skip-existing")) request.existing = Existing::kSkip;
  request.verbose = options.Has("-v");
  request.quiet = options.Has("--quiet");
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

int WriteMembers(const Request& request, const OpenedArchive& opened, const std::string& root,
                 const Plan& plan) {
  const archive::EntryList& entries = opened.Entries();
  MemberWriter writer(root, request.existing);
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

int Extract(const Options& options) {
  Request request;
  if (!Parse(options, request)) return kTrouble;
  std::string root;
  if (!Root(request.folder, root)) return kTrouble;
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
