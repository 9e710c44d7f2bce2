#include "zrq/new_archive.h"

#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {

bool NewArchive::Commit() {
  const platform::Code code = file_.Commit();
  if (code == platform::kSuccess) return true;
  Problem(file_.Target(), FailureText(code));
  return false;
}

}  // namespace zrq
