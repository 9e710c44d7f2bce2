// zrq add: files added to an archive in its place; an added name takes the place of the
// members whose names reach the same file.
#include <string>
#include <string_view>
#include <vector>

#include "archive/last_by_key.h"
#include "archive/name_refusals.h"
#include "archive/names.h"
#include "zrq/archive_reading.h"
#include "zrq/archive_update.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/create_copy.h"
#include "zrq/create_inputs.h"
#include "zrq/driver.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

using Request = InputRequest;

bool Parse(const Options& options, Request& request) {
  ReadInputs(options, request);
  if (request.archive == "-") {
    UsageProblem("add", "an archive on standard input cannot be changed in place");
    return false;
  }
  if (request.inputs.sources.empty()) {
    UsageProblem("add", "no files named");
    return false;
  }
  return true;
}

// Which old members stay: not those whose names reach the file of an added one.
std::vector<bool> KeptBeside(const archive::EntryList& entries,
                             const std::vector<std::string>& names) {
  archive::FileKeys keys(entries, archive::ThisSystem());
  archive::LastByKey<archive::FileKeys> added(keys, names.size());
  for (const std::string& name : names) added.Put(keys.Add(name));
  std::vector<bool> keep(entries.Count());
  for (std::size_t i = 0; i < entries.Count(); ++i) keep[i] = added.Find(i) == added.kNone;
  return keep;
}

// Whether no added name meets a kept member, here or, with `portable`, on the other
// system; false after telling each that does, and noting those that meet one only there.
bool MeetsNoKept(const archive::EntryList& entries, const std::vector<bool>& keep,
                 const std::vector<std::string>& names, bool portable) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (keep[i]) all.emplace_back(entries[i].Name);
  }
  const std::size_t kept = all.size();
  all.insert(all.end(), names.begin(), names.end());
  const std::vector<archive::Clash> clashes = archive::Clashes(all, true);
  bool none = true;
  for (std::size_t i = kept; i < all.size(); ++i) {
    const archive::Clash& clash = clashes[i];
    if (clash.earlier >= kept) continue;
    const std::string what = "the same file as member " + Shown(all[clash.earlier]);
    if (!portable && clash.system != &archive::ThisSystem()) {
      Problem(all[i], std::string("on ") + clash.system->name + ", " + what);
      continue;
    }
    Problem(all[i], what + " to " + clash.system->name);
    none = false;
  }
  return none;
}

}  // namespace

int Add(const Options& options) {
  Request request;
  if (!Parse(options, request)) return kTrouble;
  OpenedArchive old;
  if (!old.Open(request.archive)) return kTrouble;
  if (!MayUpdate(old)) return kProblem;
  std::vector<std::string> names;
  std::vector<bool> in_a_folder;
  const bool all_named = GatherNames(request.inputs, names, in_a_folder);
  const std::vector<bool> keep = KeptBeside(old.Entries(), names);
  const bool meets_none = MeetsNoKept(old.Entries(), keep, names, request.inputs.portable);
  if (!meets_none || (!all_named && !request.skip_refused)) {
    return kProblem;
  }
  const int status =
      WriteUpdated(old, keep, names, in_a_folder, request.quiet, request.skip_refused);
  return status == kSuccess && !all_named ? kProblem : status;
}

}  // namespace zrq
