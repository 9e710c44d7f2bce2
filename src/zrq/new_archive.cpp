#include "zrq/new_archive.h"

#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {

bool NewArchive::Create(const std::string& target) {
  const platform::Code code = file_.Create(target);
  if (code == platform::kSuccess) return true;
  Problem(target, FailureText(code));
  return false;
}

bool NewArchive::Commit() {
  const platform::Code code = file_.Commit();
  if (code == platform::kSuccess) return true;
  Problem(file_.Target(), FailureText(code));
  return false;
}

}  // namespace zrq
