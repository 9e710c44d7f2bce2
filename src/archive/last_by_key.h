// The last index put under each key. Keys that come in increasing order, as the names of
// an archive made from a sorted list do, can hold no key twice and need only a glance at
// the one before; a table of open addresses is built only once one does not. A node of its
// own for each name would cost more than the names.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace archive {

// `Keys` tells of the keys by index: Hash(i), Same(i, j), Before(i, j).
template <class Keys>
class LastByKey {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  // Room for `most` keys in order is taken at once: growing it would touch its pages twice.
  LastByKey(const Keys& keys, std::size_t most) : keys_(keys), most_(most) { put_.reserve(most); }

  // Puts `index` under its key; returns the index it takes the place of, or kNone.
  std::size_t Put(std::size_t index) {
    if (slots_.empty()) {
      if (put_.empty() || keys_.Before(put_.back(), index)) {
        put_.push_back(static_cast<std::uint32_t>(index));
        return kNone;
      }
      MakeTable();
    }
    Slot& slot = Place(index);
    const std::size_t before = slot.index == kFree ? kNone : slot.index;
    slot = {keys_.Hash(index), static_cast<std::uint32_t>(index)};
    return before;
  }

  // The last index put whose key is that of `index`, which need not be put itself.
  std::size_t Find(std::size_t index) {
    if (slots_.empty()) {
      // A key past the last put, as the next of names in order is, needs no search.
      if (put_.empty() || keys_.Before(put_.back(), index)) return kNone;
      const auto at =
          std::lower_bound(put_.begin(), put_.end(), index,
                           [this](std::uint32_t a, std::size_t b) { return keys_.Before(a, b); });
      return at != put_.end() && keys_.Same(*at, index) ? *at : kNone;
    }
    const Slot& slot = Place(index);
    return slot.index == kFree ? kNone : slot.index;
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t index = kFree;
  };

  void MakeTable() {
    slots_.resize(std::bit_ceil(most_ * 2 + 2));
    for (const std::uint32_t index : put_) Place(index) = {keys_.Hash(index), index};
    put_ = std::vector<std::uint32_t>();
  }

  // The slot of the key, or the free one where it would go.
  Slot& Place(std::size_t index) {
    const std::uint64_t hash = keys_.Hash(index);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.index == kFree || (slot.hash == hash && keys_.Same(slot.index, index))) return slot;
    }
  }

  const Keys& keys_;
  std::size_t most_;
  std::vector<std::uint32_t> put_;  // in increasing order of their keys, while there is no table
  std::vector<Slot> slots_;
};

}  // namespace archive
