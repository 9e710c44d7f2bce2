// One line on standard error that tells how far a long create or extract has come: shown
// only on a terminal, once the work has taken a second, renewed a few times a second and
// cleared at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "archive/archive.h"

namespace zrq {

class Progress final : public archive::CopyProgress {
 public:
  // `bytes` 0: the total is not known.
  Progress(bool quiet, std::uint64_t members, std::uint64_t bytes);
  // Whether the line may be shown at all.
  static bool Shown(bool quiet);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress();

  // Counts bytes of the member at hand, and then the member itself.
  void AddBytes(std::uint64_t bytes);
  void Copied(std::uint64_t bytes) override { AddBytes(bytes); }
  void AddMember();

 private:
  using Clock = std::chrono::steady_clock;

  void Show();

  bool enabled_;
  std::uint64_t members_;
  std::uint64_t bytes_;
  std::uint64_t members_done_ = 0;
  std::uint64_t bytes_done_ = 0;
  Clock::time_point next_;
  std::size_t shown_ = 0;  // length of the line on the terminal
};

}  // namespace zrq
