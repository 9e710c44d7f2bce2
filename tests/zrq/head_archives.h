// Archives whose members' data lie in their own header and directory, which a stream has
// passed before it reaches any data, or behind data read for an earlier member.
#pragma once

#include <string>
#include <vector>

#include "work_folder.h"

namespace zrq_test {

struct HeadArchive {
  const char* what;
  std::string bytes;
  std::vector<std::string> cat;  // the names cat is given, in order
  // The member that a stream cannot give, behind it and not in its head; "" for none.
  std::string extract_passed;
  std::string cat_passed;
};

std::vector<HeadArchive> HeadArchives();

// The report of a member a stream has passed, by extract or by cat.
std::string PassedLine(const std::string& member, bool cat);

}  // namespace zrq_test
