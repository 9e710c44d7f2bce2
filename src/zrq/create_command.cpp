
#include "archive/writer.h"
#include "support/in_out_error.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/create_copy.h"
#include "zrq/create_inputs.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
#include "zrq/new_archive.h"
#include "zrq/progress.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

struct Request {
  std::string archive;
  Inputs inputs;
  bool quiet = false;
};

bool Usage(const std::string& problem) {
  Problem("create", problem + " (try 'zrq create --help')");
  return false;
}

bool Parse(const Args& args, Request& request) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_end && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-r") {
        request.inputs.recurse = true;
      } else if (arg == "--null") {
        request.inputs.null_separated = true;
      } else if (arg == "--quiet") {
        request.quiet = true;
      } else if (arg == "-T") {
        if (++i == args.size()) return Usage("-T needs a list");
        request.inputs.sources.push_back({Source::kList, args[i]});
      } else {
        return Usage("unknown option " + Shown(arg));
      }
    } else if (request.archive.empty()) {
      request.archive = arg;
    } else {
      request.inputs.sources.push_back({Source::kName, arg});
    }
  }
  if (request.archive.empty()) return Usage("no archive named");
  if (request.inputs.sources.empty()) return Usage("no files named");
  return true;
}

// The files that are never members: the archive being replaced, and the new one.
std::vector<platform::FileIdentity> NotMembers(const std::string& target, platform::File fresh) {
  std::vector<platform::FileIdentity> files(1);
  platform::Identify(fresh, files[0]);
  platform::File old;
  if (platform::OpenForReading(target, old) == platform::kSuccess) {
    files.emplace_back();
    if (platform::Identify(old, files.back()) != platform::kSuccess) files.pop_back();
    platform::Close(old);
  }
  return files;
}

bool TargetIsFolder(const std::string& target) {
  platform::PathKind kind = platform::PathKind::kMissing;
  if (platform::StatusOf(target, true, kind) != platform::kSuccess) return false;
  if (kind == platform::PathKind::kFolder) Problem(target, "a folder, not an archive");
  return kind == platform::PathKind::kFolder;
}

int Write(const Request& request, archive::ArchiveWriter& writer, NewArchive& fresh) {
  MemberCopier copier(NotMembers(request.archive, fresh.Handle()));
  Progress progress(request.quiet, writer.Count(), 0);
  writer.Begin(fresh.Handle());
  for (std::size_t i = 0; i < writer.Count(); ++i) {
    if (!copier.Copy(std::string(writer.Name(i)), writer, progress)) return kProblem;
    progress.AddMember();
  }
  writer.Finish();
  return fresh.Commit() ? kSuccess : kTrouble;
}

}  // namespace

int Create(const Args& args) {
  Request request;
  if (!Parse(args, request)) return kTrouble;
  archive::ArchiveWriter writer;
  if (!GatherNames(request.inputs, writer)) return kProblem;
  if (TargetIsFolder(request.archive)) return kProblem;
  NewArchive fresh;
  if (!fresh.Create(request.archive)) return kTrouble;
  try {
    return Write(request, writer, fresh);
  } catch (const support::EInOutError& error) {
    Problem(request.archive, FailureText(error.Code()));
    return kTrouble;
  }
}

}  // namespace zrq
