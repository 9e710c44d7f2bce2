#include "zrq/opened_ahead.h"

#include <algorithm>
#include <utility>

namespace zrq {
namespace {

// Two workers keep ahead of one reader of small files; more wait on each other in the
// system.
constexpr std::size_t kWorkers = 2;
// Enough for the workers never to wait on the reader, few enough to hold.
constexpr std::size_t kWindow = 64;
// Files opened, or closed, at each wake of a worker.
constexpr std::size_t kBatch = 8;

OpenedAhead::Opened Open(const std::string& name) {
  OpenedAhead::Opened opened;
  opened.code = platform::OpenInput(name, opened.in, opened.identity, opened.size);
  return opened;
}

}  // namespace

OpenedAhead::OpenedAhead(const std::vector<std::string>& names) : names_(names) {
  // Those handed back wait to be closed beside those opened ahead.
  const std::size_t window = std::min(kWindow, platform::InputsToHold() / 2);
  if (window == 0 || names.size() < 2) return;
  slots_.resize(window);
  ready_.resize(window);
  for (std::size_t i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
}

OpenedAhead::~OpenedAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (ready_[i] && slots_[i].in.IsOpen()) platform::Close(slots_[i].in);
  }
  for (const platform::File in : to_close_) platform::Close(in);
}

OpenedAhead::Opened OpenedAhead::Take() {
  if (workers_.empty()) return Open(names_[taken_++]);
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t at = taken_ % slots_.size();
  opened_.wait(lock, [&] { return ready_[at] != 0; });
  Opened opened = std::exchange(slots_[at], Opened());
  ready_[at] = 0;
  ++taken_;
  // A worker that waits wakes for a batch of slots at a time; one that works needs no call.
  const bool room = taken_ + slots_.size() - next_ >= kBatch;
  lock.unlock();
  if (room) wanted_.notify_one();
  return opened;
}

void OpenedAhead::Close(platform::File in) {
  if (workers_.empty()) {
    platform::Close(in);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  to_close_.push_back(in);
  const bool batch = to_close_.size() >= kBatch;
  lock.unlock();
  if (batch) wanted_.notify_one();
}

void OpenedAhead::Work() {
  std::vector<Opened> batch;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto wanted = [&] { return std::min(kBatch, names_.size() - next_); };
    wanted_.wait(lock, [&] {
      return stopping_ || to_close_.size() >= kBatch ||
             (wanted() != 0 && taken_ + slots_.size() - next_ >= wanted());
    });
    if (to_close_.size() >= kBatch) {
      std::vector<platform::File> closing = std::move(to_close_);
      to_close_.clear();
      lock.unlock();
      for (const platform::File in : closing) platform::Close(in);
      lock.lock();
      continue;
    }
    if (stopping_) return;
    const std::size_t first = next_;
    next_ += wanted();
    const std::size_t end = next_;
    lock.unlock();
    batch.clear();
    for (std::size_t i = first; i < end; ++i) batch.push_back(Open(names_[i]));
    lock.lock();
    for (std::size_t i = first; i < end; ++i) {
      Slot(i) = std::move(batch[i - first]);
      ready_[i % slots_.size()] = 1;
    }
    if (first <= taken_ && taken_ < end) opened_.notify_one();
  }
}

}  // namespace zrq
