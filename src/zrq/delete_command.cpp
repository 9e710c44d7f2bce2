// zrq delete: members removed from an archive in its place, by name, folder or pattern.
#include <algorithm>
#include <string>
#include <vector>

#include "zrq/archive_reading.h"
#include "zrq/archive_update.h"
#include "zrq/commands.h"
#include "zrq/driver.h"
#include "zrq/member_selection.h"
#include "zrq/shown_name.h"

namespace zrq {

int Delete(const Options& options) {
  if (options.operands[0] == "-") {
    UsageProblem("delete", "an archive on standard input cannot be changed in place");
    return kTrouble;
  }
  MemberRequest request;
  if (!ReadMemberRequest(options, 1, request)) return kTrouble;
  if (request.operands.empty()) {
    UsageProblem("delete", "no members named");
    return kTrouble;
  }
  OpenedArchive old;
  if (!old.Open(options.operands[0])) return kTrouble;
  if (!MayUpdate(old)) return kProblem;
  bool all_found = true;
  std::vector<bool> keep = SelectMembers(old.Entries(), request, Shown(old.Path()), all_found);
  const int status = all_found ? kSuccess : kProblem;
  // Nothing taken out: the archive stays as it is.
  if (std::find(keep.begin(), keep.end(), true) == keep.end()) return status;
  keep.flip();
  return std::max(status, WriteUpdated(old, keep, {}, {}, options.Has("--quiet")));
}

}  // namespace zrq
