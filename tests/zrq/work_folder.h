// A fresh folder per test, zrq (and unzrq beside it) run there, and what it holds afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "process_runner.h"
#include "temp_folder.h"
#include "zrq_builder.h"

namespace zrq_test {

using zrq::Build;
using zrq::Member;

// The folder lies one below a fresh one, so that what a run writes to ".." is still removed.
class WorkFolder {
 public:
  WorkFolder();

  std::string Path(const std::string& relative) const;
  void Put(const std::string& relative, const std::string& data) const;
  void MakeFolder(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // Relative path -> a file's bytes, "<folder>", "-> TARGET" for a link,
  // "<other>" for anything else; '/' between folders.
  std::map<std::string, std::string> Tree(const std::string& relative = "") const;

  // The names in the folder itself, sorted: what a folder of large files holds.
  std::vector<std::string> Names() const;

  // Runs zrq in the folder, and unzrq in the folder `in` of it.
  process::Result Zrq(const std::vector<std::string>& args) const;
  process::Result Unzrq(const std::vector<std::string>& args, const std::string& in = "") const;

 private:
  fixtures::TempFolder base_;
  std::filesystem::path root_;
};

// Runs zrq where the tests run, for command lines that touch no file.
process::Result Zrq(const std::vector<std::string>& args);

// zrq's lines as they reach standard output or error.
std::string Lines(std::initializer_list<std::string> lines);

// Bytes that differ from place to place, so that data from a wrong offset shows.
std::string Bytes(std::size_t length, unsigned seed);

}  // namespace zrq_test
