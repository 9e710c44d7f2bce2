// Running zrq, and unzrq beside it, in scratch folders.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "process_runner.h"
#include "zrq_builder.h"

namespace zrq_test {

using zrq::Build;
using zrq::Member;

// zrq's lines as they reach standard output or error.
std::string Lines(std::initializer_list<std::string> lines);

// A fresh folder, removed with all it holds.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& Work() const { return work_; }
  std::string Path(const std::string& relative) const { return work_ + "/" + relative; }
  void Put(const std::string& relative, const std::string& data) const;
  void PutFolder(const std::string& relative) const;
  // Path -> content of every file, "<folder>" for a folder.
  std::map<std::string, std::string> Snapshot() const;

 private:
  std::string base_;
  std::string work_;
};

process::Result Zrq(const std::vector<std::string>& args, const std::string& cwd = {});
process::Result Unzrq(const std::vector<std::string>& args, const std::string& cwd = {});

}  // namespace zrq_test
