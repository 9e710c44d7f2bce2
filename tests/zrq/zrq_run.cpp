/*
 * Creates a uniquely named temporary folder with "work" inside it, and deletes both when the
 * Scratch object goes. Put and PutFolder fill the work folder, and Snapshot turns its contents
 * into a map that a test can compare. Zrq and Unzrq are free functions, so the caller passes
 * Work() as cwd to run them there.
 */
#include "zrq_run.h"

#include <filesystem>
#include <fstream>
#include <random>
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

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // The last line is ended too: "a", "b" gives "a\nb\n", and an empty list gives an empty string.
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

Scratch::Scratch() {
  std::random_device random;
  for (;;) {
    const fs::path base = fs::temp_directory_path() / ("zrq-test-" + std::to_string(random()));
    // False means the name already exists, so another number is drawn; other failures throw.
    if (fs::create_directory(base)) {
      base_ = base.generic_string();
      break;
    }
  }
  work_ = base_ + "/work";
  fs::create_directory(work_);
}

Scratch::~Scratch() {
  // With an error code remove_all reports failure without a filesystem exception, which would end
  // the program if it left a destructor.
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

void Scratch::Put(const std::string& relative, const std::string& data) const {
  std::ofstream out(Path(relative), std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + Path(relative));
}

void Scratch::PutFolder(const std::string& relative) const {
  // Makes one level only, so the parent must exist.
  fs::create_directory(Path(relative));
}

std::map<std::string, std::string> Scratch::Snapshot() const {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work_)) {
    const std::string relative = fs::relative(entry.path(), work_).generic_string();
    if (entry.is_directory()) {
      tree[relative] = "<folder>";
      // A folder has no bytes to read; its contents arrive as later entries.
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    tree[relative] = content.str();
  }
  return tree;
}

process::Result Zrq(const std::vector<std::string>& args, const std::string& cwd) {
  process::Options options;
  options.cwd = cwd;
  return process::Run(ZRQ_EXE, args, options);
}

process::Result Unzrq(const std::vector<std::string>& args, const std::string& cwd) {
  process::Options options;
  options.cwd = cwd;
  return process::Run(UNZRQ_EXE, args, options);
}

}  // namespace zrq_test
