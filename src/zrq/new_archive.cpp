/*
 * Commits the new archive file, telling any failure under the target's name before returning
 * false.
 */
#include "zrq/new_archive.h"

#include "archive/failure_text.h"
#include "zrq/console.h"

namespace zrq {

bool NewArchive::Commit() {
  const platform::Code code = file_.Commit();
  if (code == platform::kSuccess) return true;
  Problem(file_.Target(), archive::FailureText(code));
  return false;
}

}  // namespace zrq
