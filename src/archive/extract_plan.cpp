/*
 * Settles the fate of every entry before a file is written. MakePlan sets the steps from the
 * selection, then one pass judges the names by themselves and a second asks the DiskWriter what
 * stands at the targets that remain. Both passes work on the same steps and only ever move a
 * member away from kWrite, so whatever the first rules out the second skips. Last, the reasons are
 * sorted and the members still to write are listed and summed. The remaining functions put
 * obstacles and outcomes into words.
 */
#include "archive/extract_plan.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "archive/failure_text.h"
#include "archive/last_by_key.h"
#include "archive/names.h"

namespace archive {
namespace {

using Told = std::vector<Plan::Told>;

// The files there that the members reach, by index, as the keys of a LastByKey.
struct FilesThere {
  std::vector<platform::FileIdentity> at;
  std::uint64_t Hash(std::size_t i) const { return KeyedHash(at[i].Hash()); }
  bool Same(std::size_t i, std::size_t j) const { return at[i] == at[j]; }
  // An index is compared only between files of one volume, as it tells files apart only there.
  bool Before(std::size_t i, std::size_t j) const {
    return at[i].volume != at[j].volume ? at[i].volume < at[j].volume : at[i].index < at[j].index;
  }
};

// Why the name alone keeps the member from being written; empty when it does not.
std::string WhyNotWritten(std::string_view name, MemberPath& path) {
  Describe(name, ThisSystem(), path);
  std::string reason = SkipReason(name, path.check, ThisSystem());
  // Such a name could only reach a file of another name.
  if (reason.empty()) reason = UnnameableReason(name, ThisSystem());
  if (!reason.empty()) return reason + ", not written";
  switch (path.shape) {
    case PathName::kFile:
      return std::string();
    case PathName::kNone:
      return "no name to write it under";
    case PathName::kFolder:
      break;
  }
  const char last = name.back();
  return last == '/' || last == '\\' ? "ends in a separator, so it names no file, not written"
                                     : "ends in a \".\" part, so it names no file, not written";
}

// Refuses the names that no file takes, and of those that reach one file keeps the last.
void KeepTheLastOfEachName(const EntryList& entries, const FileKeys& keys, Plan& plan, Told& told) {
  LastByKey<FileKeys> last(keys, entries.Count());
  MemberPath path;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    // A member that was not selected never enters `last`, so it cannot displace a selected one of
    // the same name. The same holds for a refused one.
    if (plan.steps[i] != Plan::kWrite) continue;
    std::string why = WhyNotWritten(entries[i].Name, path);
    if (!why.empty()) {
      plan.steps[i] = Plan::kRefused;
      told.push_back({i, std::move(why)});
      continue;
    }
    // Put returns the earlier member with the same key. If members 0, 1 and 2 share a name, Put(1)
    // gives 0 and Put(2) gives 1, so only 2 stays kWrite.
    const std::size_t earlier = last.Put(i);
    if (earlier != last.kNone) plan.steps[earlier] = Plan::kLeave;
  }
}

// Looks at what each target meets. Of the names that reach one file there through its
// links, the last is kept; a file there is then replaced, passed over or reported.
void LookAtTargets(const EntryList& entries, DiskWriter& writer, Existing existing, Plan& plan,
                   Told& told) {
  FilesThere files;
  files.at.resize(entries.Count());
  LastByKey<FilesThere> last(files, entries.Count());
  std::vector<std::size_t> there;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    const Obstacle obstacle = writer.Look(entries[i].Name);
    if (obstacle.kind == Obstacle::kNone) continue;
    if (obstacle.kind != Obstacle::kFile) {
      plan.steps[i] = Plan::kRefused;
      told.push_back({i, ObstacleText(obstacle) + ", not written"});
      continue;
    }
    // Filled before Put, which is given only the index and finds the key through it.
    files.at[i] = obstacle.identity;
    const std::size_t earlier = last.Put(i);
    if (earlier != last.kNone) plan.steps[earlier] = Plan::kLeave;
    there.push_back(i);
  }
  if (existing == Existing::kOverwrite) return;
  // Waits until all targets are looked at, since a member in `there` may have lost its place to a
  // later one and then needs no report.
  for (const std::size_t i : there) {
    if (plan.steps[i] != Plan::kWrite) continue;
    // Also done for kStop: the member is left, not refused, and plan.stop carries the news.
    plan.steps[i] = Plan::kLeave;
    if (existing == Existing::kSkip) continue;
    told.push_back({i, "a file of that name exists", true});
    plan.stop = true;
  }
}

}  // namespace

Plan MakePlan(const EntryList& entries, DiskWriter& writer, const std::vector<bool>& selected,
              Existing existing) {
  Plan plan;
  const FileKeys keys(entries, ThisSystem());
  plan.steps.resize(entries.Count());
  // `selected` must have an element for each entry, as it is indexed without a check.
  for (std::size_t i = 0; i < entries.Count(); ++i)
    plan.steps[i] = selected[i] ? Plan::kWrite : Plan::kLeave;
  // Names go first, so that the disk is asked only about the last member of each name.
  KeepTheLastOfEachName(entries, keys, plan, plan.told);
  if (!writer.IsEmpty()) LookAtTargets(entries, writer, existing, plan, plan.told);
  // Each pass tells in archive order, but the second starts again from the front: 0, 5, then 2
  // becomes 0, 2, 5.
  std::stable_sort(plan.told.begin(), plan.told.end(),
                   [](const Plan::Told& a, const Plan::Told& b) { return a.member < b.member; });
  for (const Plan::Told& told : plan.told) {
    // The step decides, because a member told only for an existing file is kLeave.
    plan.refused = plan.refused || plan.steps[told.member] == Plan::kRefused;
  }
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (plan.steps[i] != Plan::kWrite) continue;
    plan.written.push_back(i);
    // The sum is 64 bits wide, as two members of 3 GB already exceed 32 bits.
    plan.bytes += entries[i].Size;
  }
  return plan;
}

std::string ObstacleText(const Obstacle& obstacle) {
  switch (obstacle.kind) {
    case Obstacle::kFailure:
      return FailureText(obstacle.code);
    case Obstacle::kLinkOnPath:
      return "leads through the link " + obstacle.folder;
    case Obstacle::kNoFolderOnPath:
      return obstacle.folder + " is not a folder";
    case Obstacle::kLink:
      return "a link is there, which is never written through";
    case Obstacle::kArchive:
      return "the archive itself is there";
    case Obstacle::kExists:
      return "a file of that name exists";
    case Obstacle::kNoFileName:
      return "names no file";
    case Obstacle::kUnsafeName:
      return "outside the folder, or a device";
    case Obstacle::kLongName:
      return "the name is too long";
    // Meant for kOther. kNone and kFile would land here too, so a caller must sort them out first,
    // as LookAtTargets does.
    default:
      return "something other than a file is there";
  }
}

// Each text brings its own leading punctuation, because it is appended straight to a reason.
std::string LeftText(const Obstacle& why) {
  switch (why.left) {
    case Obstacle::kRemoved:
      return "; its file is removed";
    case Obstacle::kOldKept:
      return "; the old file is kept";
    default:
      return ", not written";
  }
}

std::string OutcomeText(DiskWriter::Outcome outcome, const Obstacle& why,
                        const std::string& passed) {
  switch (outcome) {
    case DiskWriter::kWritten:
    case DiskWriter::kLeft:
      break;
    case DiskWriter::kPassed:
      return passed;
    case DiskWriter::kRefused:
      // A failed rename arrives here as well, with `left` at kOldKept, and is told simply as not
      // written.
      return ObstacleText(why) + ", not written";
    case DiskWriter::kCutShort:
      return "cut short: the archive ends inside its data" + LeftText(why);
    case DiskWriter::kFailed:
      return ObstacleText(why) + LeftText(why);
  }
  return std::string();
}

}  // namespace archive
