/*
 * Tries random suffixes until create_directory reports a new folder, and deletes the tree on
 * destruction.
 */
#include "temp_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace fixtures {
namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / (prefix + std::to_string(random()));
    if (fs::create_directory(path_)) return;
  }
  throw std::runtime_error("no fresh folder in " + base.string());
}

TempFolder::~TempFolder() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace fixtures
