#include "zrq/extract_plan.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "archive/last_by_key.h"
#include "archive/names.h"
#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {
namespace {

using archive::SkipReason;
using archive::ThisSystem;
using archive::UnnameableReason;

// What is told of the members, by index: told in their order once all are judged.
using Told = std::vector<std::pair<std::size_t, std::string>>;

// The files there that the members reach, by index, as the keys of a LastByKey.
struct FilesThere {
  std::vector<platform::FileIdentity> at;
  std::uint64_t Hash(std::size_t i) const { return archive::KeyedHash(at[i].Hash()); }
  bool Same(std::size_t i, std::size_t j) const { return at[i] == at[j]; }
  bool Before(std::size_t i, std::size_t j) const {
    return at[i].volume != at[j].volume ? at[i].volume < at[j].volume : at[i].index < at[j].index;
  }
};

// Why the name alone keeps the member from being written; empty when it does not.
std::string WhyNotWritten(std::string_view name, archive::MemberPath& path) {
  archive::Describe(name, ThisSystem(), path);
  std::string reason = SkipReason(name, path.check, ThisSystem());
  // Such a name could only reach a file of another name.
  if (reason.empty()) reason = UnnameableReason(name, ThisSystem());
  if (!reason.empty()) return reason + ", not written";
  switch (path.shape) {
    case archive::PathName::kFile:
      return std::string();
    case archive::PathName::kNone:
      return "no name to write it under";
    case archive::PathName::kFolder:
      break;
  }
  const char last = name.back();
  return last == '/' || last == '\\' ? "ends in a separator, so it names no file, not written"
                                     : "ends in a \".\" part, so it names no file, not written";
}

// Refuses the names that no file takes, and of those that reach one file keeps the last.
void KeepTheLastOfEachName(const archive::EntryList& entries, const archive::FileKeys& keys,
                           Plan& plan, Told& told) {
  archive::LastByKey<archive::FileKeys> last(keys, entries.Count());
  archive::MemberPath path;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    std::string why = WhyNotWritten(entries[i].Name, path);
    if (!why.empty()) {
      plan.steps[i] = Plan::kRefused;
      told.emplace_back(i, std::move(why));
      continue;
    }
    const std::size_t earlier = last.Put(i);
    if (earlier != last.kNone) plan.steps[earlier] = Plan::kLeave;
  }
}

// Looks at what each target meets. Of the names that reach one file there through its
// links, the last is kept; a file there is then replaced, passed over or reported.
void LookAtTargets(const archive::EntryList& entries, archive::DiskWriter& writer,
                   Existing existing, Plan& plan, Told& told) {
  FilesThere files;
  files.at.resize(entries.Count());
  archive::LastByKey<FilesThere> last(files, entries.Count());
  std::vector<std::size_t> there;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    const archive::Obstacle obstacle = writer.Look(entries[i].Name);
    if (obstacle.kind == archive::Obstacle::kNone) continue;
    if (obstacle.kind != archive::Obstacle::kFile) {
      plan.steps[i] = Plan::kRefused;
      told.emplace_back(i, ObstacleText(obstacle) + ", not written");
      continue;
    }
    files.at[i] = obstacle.identity;
    const std::size_t earlier = last.Put(i);
    if (earlier != last.kNone) plan.steps[earlier] = Plan::kLeave;
    there.push_back(i);
  }
  if (existing == Existing::kOverwrite) return;
  for (const std::size_t i : there) {
    if (plan.steps[i] != Plan::kWrite) continue;
    plan.steps[i] = Plan::kLeave;
    if (existing == Existing::kSkip) continue;
    told.emplace_back(
        i, "a file of that name exists (--overwrite replaces it, --skip-existing keeps it)");
    plan.stop = true;
  }
}

}  // namespace

Plan MakePlan(const archive::EntryList& entries, archive::DiskWriter& writer,
              const std::vector<bool>& selected, Existing existing) {
  Plan plan;
  const archive::FileKeys keys(entries, ThisSystem());
  plan.steps.resize(entries.Count());
  for (std::size_t i = 0; i < entries.Count(); ++i)
    plan.steps[i] = selected[i] ? Plan::kWrite : Plan::kLeave;
  Told told;
  KeepTheLastOfEachName(entries, keys, plan, told);
  if (!writer.IsEmpty()) LookAtTargets(entries, writer, existing, plan, told);
  std::stable_sort(told.begin(), told.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [i, why] : told) {
    Problem(entries[i].Name, why);
    plan.refused = plan.refused || plan.steps[i] == Plan::kRefused;
  }
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    ++plan.members;
    plan.bytes += entries[i].Size;
  }
  return plan;
}

std::string ObstacleText(const archive::Obstacle& obstacle) {
  switch (obstacle.kind) {
    case archive::Obstacle::kFailure:
      return FailureText(obstacle.code);
    case archive::Obstacle::kLinkOnPath:
      return "leads through the link " + obstacle.folder;
    case archive::Obstacle::kNoFolderOnPath:
      return obstacle.folder + " is not a folder";
    case archive::Obstacle::kLink:
      return "a link is there, which is never written through";
    case archive::Obstacle::kArchive:
      return "the archive itself is there";
    case archive::Obstacle::kExists:
      return "a file of that name exists";
    case archive::Obstacle::kNoFileName:
      return "names no file";
    case archive::Obstacle::kUnsafeName:
      return "outside the folder, or a device";
    case archive::Obstacle::kLongName:
      return "the name is too long";
    default:
      return "something other than a file is there";
  }
}

}  // namespace zrq
