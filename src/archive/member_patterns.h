// Members chosen by what a user names: a member's name (either separator, as the files of
// the system go by it), a folder that holds members, or a shell pattern (*, ? and [...],
// where * and ? match '/' too, as tar's do). A name that a member has exactly is that
// name, even where it holds a pattern's characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "archive/last_by_key.h"
#include "archive/names.h"

namespace archive {

// Whether `text` matches the shell pattern as a whole.
bool MatchesPattern(std::string_view pattern, std::string_view text);

class MemberPatterns {
 public:
  MemberPatterns(const std::vector<std::string>& operands, const System& system);
  bool Empty() const { return operands_.empty(); }

  // Names that exist exactly are told first, where an operand may be a pattern.
  bool NeedsNames() const { return any_pattern_; }
  void Exists(std::string_view name);

  // Whether an operand selects `name`: as its name, as a folder on its way, or as a pattern
  // that matches it or a folder on its way. The operands that do are marked used.
  bool Selects(std::string_view name);
  // The operands that selected nothing, in order.
  std::vector<std::size_t> Unused();

 private:
  // The operands' keys, and a last slot for the key looked for.
  struct Keys {
    std::vector<std::string_view> at;
    std::uint64_t Hash(std::size_t i) const { return KeyedHash(at[i]); }
    bool Same(std::size_t i, std::size_t j) const { return at[i] == at[j]; }
    bool Before(std::size_t i, std::size_t j) const { return at[i] < at[j]; }
  };
  // The operand whose key is `key`, or kNone.
  std::size_t Find(std::string_view key);
  // Whether an operand selects this key of a file or of a folder.
  bool SelectsKey(std::string_view key);

  const System& system_;
  std::vector<std::string> operands_;  // their keys
  std::vector<bool> pattern_, used_;
  std::vector<std::size_t> patterns_;  // the operands that may be patterns
  bool any_pattern_ = false;
  bool any_name_ = false;  // an operand is taken as a name
  Keys keys_;
  LastByKey<Keys> table_;
  MemberPath scratch_;
};

}  // namespace archive
