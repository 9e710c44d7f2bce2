// The member files a run has written so far, by the names a system's files go by.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "archive/names.h"

namespace zrq {

using archive::FileKey;
using archive::kSystems;
using archive::SkipReason;
using archive::System;
using archive::ThisSystem;
using archive::UnnameableReason;

class FilesWritten {
 public:
  explicit FilesWritten(const System& system);
  void Reserve(std::size_t count);

  // The member, by its index, whose file this name would replace.
  std::optional<std::size_t> Replaced(std::string_view name) const;
  // The member whose file stands where this name needs a folder.
  std::optional<std::size_t> InTheWay(std::string_view name) const;
  // The name must outlive this record.
  void Add(std::string_view name, std::size_t index);

 private:
  struct Hash {
    const System* system;
    std::size_t operator()(std::string_view name) const;
  };
  struct Equal {
    const System* system;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  const System& system_;
  std::unordered_map<std::string_view, std::size_t, Hash, Equal> files_;
};

}  // namespace zrq
