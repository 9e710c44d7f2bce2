#include "archive/member_patterns.h"

#include <algorithm>

namespace archive {
namespace {

bool HoldsPatternCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == '*' || c == '?' || c == '['; });
}

// The set at the start of `pattern` ("[...]"), whether `c` is in it; `length` its length,
// 0 where the bracket opens no set and stands for itself.
bool InSet(std::string_view pattern, char c, std::size_t& length) {
  std::size_t at = 1;
  const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
  if (negated) ++at;
  bool found = false;
  // A ']' first is one of the set.
  for (bool first = true; at < pattern.size() && (first || pattern[at] != ']'); first = false) {
    const char low = pattern[at];
    char high = low;
    if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
      high = pattern[at + 2];
      at += 2;
    }
    ++at;
    const auto u = static_cast<unsigned char>(c);
    found =
        found || (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high));
  }
  length = at < pattern.size() ? at + 1 : 0;
  return found != negated;
}

}  // namespace

// Each '*' is tried at the shortest length first, and only the last one met is ever
// widened: a failure after it widens it by one, which keeps the match linear in practice.
bool MatchesPattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        star = ++p;
        star_text = t;
        continue;
      }
      std::size_t length = 0;
      bool one = c == '?';
      if (c == '[') one = InSet(pattern.substr(p), text[t], length);
      // A bracket that opens no set stands for itself, as any other character.
      if (length == 0) {
        length = 1;
        one = c == '?' || c == text[t];
      }
      if (one) {
        p += length;
        ++t;
        continue;
      }
    }
    if (star == std::string_view::npos) return false;
    p = star;
    t = ++star_text;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

MemberPatterns::MemberPatterns(const std::vector<std::string>& operands, const System& system)
    : system_(system), table_(keys_, operands.size() + 1) {
  for (const std::string& operand : operands) {
    operands_.emplace_back(FileKey(operand, system, scratch_));
    const bool pattern = HoldsPatternCharacter(operand);
    pattern_.push_back(pattern);
    if (pattern) patterns_.push_back(pattern_.size() - 1);
    any_name_ = any_name_ || !pattern;
    any_pattern_ = any_pattern_ || pattern;
  }
  used_.assign(operands_.size(), false);
  for (const std::string& key : operands_) keys_.at.push_back(key);
  keys_.at.emplace_back();
  for (std::size_t i = 0; i < operands_.size(); ++i) table_.Put(i);
}

std::size_t MemberPatterns::Find(std::string_view key) {
  keys_.at.back() = key;
  return table_.Find(keys_.at.size() - 1);
}

void MemberPatterns::Exists(std::string_view name) {
  // Only a name that holds a pattern's character can be one.
  if (!HoldsPatternCharacter(name)) return;
  const std::size_t operand = Find(FileKey(name, system_, scratch_));
  if (operand == table_.kNone || !pattern_[operand]) return;
  // Every operand of that key is a name: the table tells only the last.
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    if (operands_[i] == operands_[operand]) pattern_[i] = false;
  }
  any_name_ = true;
}

bool MemberPatterns::SelectsKey(std::string_view key) {
  bool selected = false;
  if (any_name_) {
    const std::size_t operand = Find(key);
    if (operand != table_.kNone && !pattern_[operand]) {
      used_[operand] = true;
      selected = true;
    }
  }
  for (const std::size_t i : patterns_) {
    if (pattern_[i] && MatchesPattern(operands_[i], key)) {
      used_[i] = true;
      selected = true;
    }
  }
  return selected;
}

bool MemberPatterns::Selects(std::string_view name) {
  if (operands_.empty()) return false;
  const std::string_view key = FileKey(name, system_, scratch_);
  // The key may live in the scratch, which the folder's parts do not touch.
  bool selected = SelectsKey(key);
  for (std::size_t at = key.find('/'); at != std::string_view::npos; at = key.find('/', at + 1)) {
    selected = SelectsKey(key.substr(0, at)) || selected;
  }
  return selected;
}

std::vector<std::size_t> MemberPatterns::Unused() {
  std::vector<std::size_t> unused;
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    // Of several operands of one key, the table marks the last.
    const std::size_t last = pattern_[i] ? i : Find(operands_[i]);
    if (!used_[last] && !used_[i]) unused.push_back(i);
  }
  return unused;
}

}  // namespace archive
