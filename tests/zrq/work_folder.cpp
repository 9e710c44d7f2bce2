/*
 * Sets up a test's files under root_, runs a command-line program there and reads the results back
 * as strings. Put, MakeFolder, Read, Tree and Unzrq resolve their folder or file names through
 * Path, so setup, run and check share one root. Put creates no folders, so MakeFolder comes first
 * for a nested file. Lines and Bytes build expected text and repeatable file contents.
 */
#include "work_folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zrq_test {
namespace {

namespace fs = std::filesystem;

#ifdef ZRQ_CRLF
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

}  // namespace

WorkFolder::WorkFolder() : base_("zrq-test-"), root_(base_.Path() / "work") {
  fs::create_directory(root_);
}

std::string WorkFolder::Path(const std::string& relative) const {
  // Appending an empty name would leave a trailing separator, so the root is returned as it
  // stands.
  return relative.empty() ? root_.string() : (root_ / relative).string();
}

void WorkFolder::Put(const std::string& relative, const std::string& data) const {
  std::ofstream out(Path(relative), std::ios::binary);
  out << data;
  if (!out) throw std::runtime_error("cannot write " + relative);
}

void WorkFolder::MakeFolder(const std::string& relative) const {
  fs::create_directories(Path(relative));
}

std::string WorkFolder::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> WorkFolder::Tree(const std::string& relative) const {
  std::map<std::string, std::string> tree;
  const fs::path top = Path(relative);
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().lexically_relative(top).generic_string();
    // Links are tested first because is_directory and is_regular_file follow them and would report
    // the target's kind.
    if (it->is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(it->path()).generic_string();
    } else if (it->is_directory()) {
      tree[name] = "<folder>";
    } else if (it->is_regular_file()) {
      // Read counts from root_, but name counts from top: for Tree("a"), the entry "b.txt" is read
      // as "a/b.txt".
      tree[name] = Read((fs::path(relative) / name).string());
    } else {
      tree[name] = "<other>";
    }
  }
  return tree;
}

std::vector<std::string> WorkFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

process::Result WorkFolder::Zrq(const std::vector<std::string>& args) const {
  process::Options options;
  options.cwd = root_.string();
  return process::Run(ZRQ_EXE, args, options);
}

process::Result WorkFolder::Unzrq(const std::vector<std::string>& args,
                                  const std::string& in) const {
  process::Options options;
  options.cwd = Path(in);
  return process::Run(UNZRQ_EXE, args, options);
}

process::Result Zrq(const std::vector<std::string>& args) {
  return process::Run(ZRQ_EXE, args);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

std::string Bytes(std::size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& c : bytes) {
    // Unsigned arithmetic wraps at 32 bits, so a seed gives the same bytes on each run. Seed 0
    // starts at state 1, steps to 1015568748 and yields 60 as its first byte.
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace zrq_test
