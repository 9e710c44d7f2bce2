
#include "archive/writer.h"
#include "support/in_out_error.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/create_copy.h"
#include "zrq/create_inputs.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
#include "zrq/new_archive.h"
#include "zrq/options.h"
#include "zrq/progress.h"

namespace zrq {
namespace {

struct Request {
  std::string archive;
  Inputs inputs;
  bool quiet = false;
};

bool Usage(const std::string& problem) {
  UsageProblem("create", problem);
  return false;
}

// The first operand is the archive; the other operands and the lists, in order, are what
// it takes.
bool Parse(const Options& options, Request& request) {
  bool archive_named = false;
  for (const Options::Given& given : options.given) {
    if (given.option != nullptr && std::string_view(given.option->key) == "-T") {
      request.inputs.sources.push_back({Source::kList, given.value});
    } else if (given.option != nullptr) {
      continue;
    } else if (!archive_named) {
      request.archive = given.value;
      archive_named = true;
    } else {
      request.inputs.sources.push_back({Source::kName, given.value});
    }
  }
  request.inputs.recurse = options.Has("-r");
  request.inputs.null_separated = options.Has("--null");
  request.quiet = options.Has("--quiet");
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

int Create(const Options& options) {
  Request request;
  if (!Parse(options, request)) return kTrouble;
  platform::FileIdentity archive;
  if (platform::IdentifyPath(request.archive, archive) == platform::kSuccess) {
    request.inputs.archive = archive;
  }
  archive::ArchiveWriter writer;
  if (!GatherNames(request.inputs, writer)) return kProblem;
  if (TargetIsFolder(request.archive)) return kTrouble;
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
