// zrq extract beside unzrq: the same folder made twice, one unpacked by each, and what
// each leaves compared.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "work_folder.h"

namespace zrq_test {

struct BesideUnzrq {
  std::string name = "";
  std::vector<zrq::Member> members = {};
  std::vector<std::string> options = {};
  // In the folder unpacked into: files (bytes), "<folder>" for a folder, and hard links,
  // each a new name for the file given.
  std::map<std::string, std::string> before = {};
  std::vector<std::pair<std::string, std::string>> hard_links = {};
  int status = 0;
  std::string err = "";
  // Where zrq leaves what unzrq does not: a path and what it holds, "<none>" for nothing.
  std::map<std::string, std::string> unlike_unzrq = {};
};

// Runs unzrq in one copy of the folder and zrq extract on the other; `setup` adds to
// each copy, given its path below the work folder.
void ExpectAsUnzrqLeaves(
    const BesideUnzrq& c,
    const std::function<void(const WorkFolder&, const std::string&)>& setup = nullptr);

}  // namespace zrq_test
