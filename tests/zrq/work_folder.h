// A fresh folder per test for zrq create and extract, and what it holds afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process_runner.h"

namespace zrq_test {

class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::string Path(const std::string& relative) const;
  void Put(const std::string& relative, const std::string& data) const;
  void MakeFolder(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // Relative path -> a file's bytes, "<folder>", "-> TARGET" for a link,
  // "<other>" for anything else; '/' between folders.
  std::map<std::string, std::string> Tree(const std::string& relative = "") const;

  // The names in the folder itself, sorted: what a folder of large files holds.
  std::vector<std::string> Names() const;

  // Runs zrq (or `program`) in the folder.
  process::Result Zrq(const std::vector<std::string>& args) const;
  process::Result Unzrq(const std::vector<std::string>& args, const std::string& in) const;

 private:
  std::filesystem::path root_;
};

// Bytes that differ from place to place, so that data from a wrong offset shows.
std::string Bytes(std::size_t length, unsigned seed);

}  // namespace zrq_test
