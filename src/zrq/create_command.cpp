#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/failure_text.h"
#include "archive/writer.h"
#include "support/in_out_error.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/create_copy.h"
#include "zrq/create_inputs.h"
#include "zrq/driver.h"
#include "zrq/new_archive.h"
#include "zrq/options.h"
#include "zrq/progress.h"

namespace zrq {
namespace {

using Request = InputRequest;

bool Usage(const std::string& problem) {
  UsageProblem("create", problem);
  return false;
}

// The first operand is the archive; the other operands and the lists, in order, are what
// it takes.
bool Parse(const Options& options, Request& request) {
  ReadInputs(options, request);
  if (request.archive.empty()) return Usage("no archive named");
  if (request.inputs.sources.empty()) return Usage("no files named");
  return true;
}

// The archive goes there, and its header and directory before any member's data.
bool ToStandardOutput(const Request& request) {
  return request.archive == "-";
}

// The file that is never a member: the archive being replaced, or standard output.
std::vector<platform::FileIdentity> NotMembers(const Request& request) {
  std::vector<platform::FileIdentity> files(1);
  platform::Code code = platform::kNotSupported;
  if (ToStandardOutput(request)) {
    code = platform::Identify(platform::StandardOutput(), files[0]);
  } else {
    platform::File old;
    if (platform::OpenForReading(request.archive, old) == platform::kSuccess) {
      code = platform::Identify(old, files[0]);
      platform::Close(old);
    }
  }
  if (code != platform::kSuccess) files.clear();
  return files;
}

// The status when the archive cannot go where it is to go, after telling why; 0 when it
// can.
int OutputTrouble(const Request& request) {
  if (!ToStandardOutput(request)) {
    platform::PathKind kind = platform::PathKind::kMissing;
    if (platform::StatusOf(request.archive, true, kind) != platform::kSuccess) return kSuccess;
    if (kind != platform::PathKind::kFolder) return kSuccess;
    Problem(request.archive, "a folder, not an archive");
    return kTrouble;
  }
  const platform::File out = platform::StandardOutput();
  if (!out.IsOpen()) {
    Problem("standard output", archive::FailureText(support::kNoStandardOutput));
    return kTrouble;
  }
  // As tar and gzip do: the bytes would only garble the screen.
  if (!platform::IsTerminal(out)) return kSuccess;
  Problem("standard output", "a terminal, which zrq writes no archive to");
  return kTrouble;
}

// False after telling which member's file failed.
bool WriteArchive(const Request& request, MemberCopier& copier, archive::ArchiveWriter& writer,
                  platform::File out) {
  Progress progress(request.quiet, writer.Count(), writer.DataSize());
  writer.Begin(out);
  for (std::size_t i = 0; i < writer.Count(); ++i) {
    if (!copier.Copy(i, writer, progress)) return false;
    progress.AddMember();
  }
  writer.Finish();
  return true;
}

// What went out cannot be taken back: a failure half-way leaves a part of an archive.
int WriteToStandardOutput(const Request& request, MemberCopier& copier,
                          archive::ArchiveWriter& writer) {
  const platform::File out = platform::StandardOutput();
  // So that this side and a reader beyond the pipe take turns less often.
  platform::WidenPipe(out, archive::ArchiveWriter::kBufferSize);
  try {
    if (WriteArchive(request, copier, writer, out)) return kSuccess;
  } catch (const support::EInOutError& error) {
    Problem("standard output", archive::FailureText(error.Code()));
    return kTrouble;
  }
  Problem("standard output", "what went out is not a whole archive");
  return kTrouble;
}

int WriteToFile(const Request& request, MemberCopier& copier, archive::ArchiveWriter& writer) {
  NewArchive fresh;
  if (const platform::Code code = fresh.Create(request.archive)) {
    Problem(request.archive, archive::FailureText(code));
    return kTrouble;
  }
  try {
    if (!WriteArchive(request, copier, writer, fresh.Handle())) return kProblem;
  } catch (const support::EInOutError& error) {
    Problem(request.archive, archive::FailureText(error.Code()));
    return kTrouble;
  }
  return fresh.Commit() ? kSuccess : kTrouble;
}

// Every file looked at before any byte goes out: the sizes come first.
int LookFirst(const Request& request, const std::vector<std::string>& names,
              const std::vector<bool>& in_a_folder, MemberCopier& copier, bool all_named) {
  archive::ArchiveWriter writer;
  const InputsLooked looked =
      LookAtInputs(names, in_a_folder, copier, writer, request.skip_refused);
  const bool refused = !all_named || looked != InputsLooked::kAll;
  if (looked == InputsLooked::kNone || (refused && !request.skip_refused)) {
    return kProblem;
  }
  const int status = ToStandardOutput(request) ? WriteToStandardOutput(request, copier, writer)
                                               : WriteToFile(request, copier, writer);
  return status == kSuccess && refused ? kProblem : status;
}

// The last part of a path.
std::string_view LastPart(std::string_view path) {
  const std::size_t end = path.find_last_of(platform::kPathSeparators);
  return end == std::string_view::npos ? path : path.substr(end + 1);
}

// Whether a folder being packed holds the archive being replaced under its own name, as
// another run over the same folder meets it.
bool MeetsTheArchive(const Request& request, const std::vector<std::string>& names,
                     const std::vector<bool>& in_a_folder,
                     const std::optional<platform::FileIdentity>& passed_over) {
  if (!passed_over) return false;
  const std::string_view own = LastPart(request.archive);
  for (std::size_t i = 0; i < names.size(); ++i) {
    platform::FileIdentity identity;
    if (in_a_folder[i] && LastPart(names[i]) == own &&
        platform::IdentifyPath(names[i], identity) == platform::kSuccess &&
        identity == *passed_over) {
      return true;
    }
  }
  return false;
}

// A file takes the sizes after the data, so each input is opened once and read there and
// then. Not where standard output needs the sizes first, where the progress line tells the
// bytes' total, where nothing is to be written anyway, or where the directory alone would
// pass 4 GiB; nor when the new file cannot be made, whose failure comes after the refusals.
// Nor where the archive itself is met in a folder: left out, it would have all the data
// after it moved up.
std::optional<int> WriteInOneLook(const Request& request, const std::vector<std::string>& names,
                                  const std::vector<bool>& in_a_folder, const MemberCopier& copier,
                                  bool all_named,
                                  const std::optional<platform::FileIdentity>& passed_over) {
  if (ToStandardOutput(request) || Progress::Shown(request.quiet) ||
      (!all_named && !request.skip_refused) ||
      MeetsTheArchive(request, names, in_a_folder, passed_over)) {
    return std::nullopt;
  }
  archive::ArchiveWriter writer;
  for (const std::string& name : names) {
    if (!writer.AddName(name)) return std::nullopt;
  }
  NewArchive fresh;
  if (fresh.Create(request.archive) != platform::kSuccess) return std::nullopt;
  InputsLooked looked = InputsLooked::kNone;
  try {
    writer.BeginBeforeSizes(fresh.Handle());
    looked = CopyInputsOnce(names, in_a_folder, copier, writer, request.skip_refused);
    if (looked == InputsLooked::kNone) return kProblem;
    writer.Finish();
  } catch (const support::EInOutError& error) {
    Problem(request.archive, archive::FailureText(error.Code()));
    return kTrouble;
  }
  if (!fresh.Commit()) return kTrouble;
  return all_named && looked == InputsLooked::kAll ? kSuccess : kProblem;
}

}  // namespace

int Create(const Options& options) {
  Request request;
  if (!Parse(options, request)) return kTrouble;
  if (const int trouble = OutputTrouble(request)) return trouble;
  // The archive being replaced, which a folder being packed may hold.
  std::optional<platform::FileIdentity> passed_over;
  platform::FileIdentity archive;
  if (!ToStandardOutput(request) &&
      platform::IdentifyPath(request.archive, archive) == platform::kSuccess) {
    passed_over = archive;
  }
  std::vector<std::string> names;
  std::vector<bool> in_a_folder;
  const bool all_named = GatherNames(request.inputs, names, in_a_folder);
  MemberCopier copier(NotMembers(request), passed_over);
  if (const std::optional<int> status =
          WriteInOneLook(request, names, in_a_folder, copier, all_named, passed_over)) {
    return *status;
  }
  return LookFirst(request, names, in_a_folder, copier, all_named);
}

}  // namespace zrq
