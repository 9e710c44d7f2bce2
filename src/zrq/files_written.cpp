/*
 * Maps each name added so far to its member's index, counting two names as one when the system's
 * FileKey gives both the same key. Replaced looks up the name itself, InTheWay the folders above
 * it.
 */
#include "zrq/files_written.h"

#include <functional>

namespace zrq {

namespace {

// Keys are made afresh for every lookup; their room is kept.
thread_local std::string scratch_a, scratch_b;

}  // namespace

std::size_t FilesWritten::Hash::operator()(std::string_view name) const {
  std::string& scratch = scratch_a;
  return std::hash<std::string_view>()(FileKey(name, *system, scratch));
}

bool FilesWritten::Equal::operator()(std::string_view a, std::string_view b) const {
  if (a == b) return true;
  // Both keys must stand at once, hence the second buffer.
  return FileKey(a, *system, scratch_a) == FileKey(b, *system, scratch_b);
}

FilesWritten::FilesWritten(const System& system)
    : system_(system), files_(16, Hash{&system}, Equal{&system}) {}

void FilesWritten::Reserve(std::size_t count) {
  files_.reserve(count);
}

std::optional<std::size_t> FilesWritten::Replaced(std::string_view name) const {
  const auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::size_t> FilesWritten::InTheWay(std::string_view name) const {
  std::string scratch;
  // The key keeps to a local buffer, since each lookup below overwrites scratch_a and may
  // overwrite scratch_b.
  const std::string_view key = FileKey(name, system_, scratch);
  // Key "a/b/c" tries "a", then "a/b", never the whole.
  for (std::size_t slash = key.find('/'); slash != std::string_view::npos;
       slash = key.find('/', slash + 1)) {
    const auto found = files_.find(key.substr(0, slash));
    if (found != files_.end()) return found->second;
  }
  return std::nullopt;
}

void FilesWritten::Add(std::string_view name, std::size_t index) {
  // A repeated name changes only the index; the view stored first stays the key.
  files_.insert_or_assign(name, index);
}

}  // namespace zrq
