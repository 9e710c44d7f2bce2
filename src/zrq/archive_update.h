// A new version of an archive in its place: the members kept, copied inside the platform
// in runs as they lie, then the files added, written beside it and renamed over it only
// once complete and on disk, so that it is either the old archive or the whole new one.
#pragma once

#include <string>
#include <vector>

#include "zrq/archive_reading.h"

namespace zrq {

// Whether the archive can be rewritten: a file, read whole, with every member there;
// false after telling why not.
bool MayUpdate(OpenedArchive& old);

// `keep`: of the old members, by index. `names` and `in_a_folder`: the files added, as
// GatherNames gave them. The exit status, after telling what went wrong.
// `skip_refused`: files refused are left out and the rest added, status 1.
int WriteUpdated(OpenedArchive& old, const std::vector<bool>& keep,
                 const std::vector<std::string>& names, const std::vector<bool>& in_a_folder,
                 bool quiet, bool skip_refused = false);

}  // namespace zrq
