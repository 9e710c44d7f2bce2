#include "archive/parallel_writer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "archive/last_by_key.h"
#include "archive/names.h"
#include "platform/thread_slots.h"
#include "support/in_out_error.h"

namespace archive {
namespace {

constexpr std::size_t kNone = SIZE_MAX;
// What one batch hands a worker: enough that handing over costs little beside the
// members, few enough that the workers share the work; and few folders, each held open
// until its members are written.
constexpr std::size_t kBatchMembers = 64;
constexpr std::size_t kBatchBytes = 1 << 18;
constexpr std::size_t kBatchFolders = 8;
// Batches waiting for a worker.
constexpr std::size_t kQueued = 8;
// The most members read whose outcomes are not told yet.
constexpr std::size_t kWindow = 2048;

// A member for a worker: its place among those written, where its file goes, and its
// bytes in the batch.
struct Job {
  std::size_t at;
  DiskWriter::Place place;
  std::size_t start;
  std::size_t length;
  platform::Code code;
};

struct Batch {
  std::vector<Job> jobs;
  std::string bytes;
  std::size_t folders = 0;  // held by its jobs, besides the root
};

struct Result {
  std::atomic<bool> done{false};
  bool by_worker = false;
  DiskWriter::Outcome outcome = DiskWriter::kLeft;
  Obstacle why;
};

// Whether a folder one member makes is where another's file goes: which of them is
// written depends on which comes first, so such members are written in order.
bool FilesMeetFolders(const EntryList& entries, const std::vector<std::size_t>& indices) {
  std::size_t separators = 0;
  for (const std::size_t i : indices) {
    for (const char c : entries[i].Name) separators += IsSeparator(c);
  }
  if (separators == 0) return false;
  FileKeys keys(entries, ThisSystem());
  LastByKey<FileKeys> folders(keys, separators);
  for (const std::size_t i : indices) {
    const std::string_view key = keys[i];
    for (std::size_t at = key.find('/'); at != std::string_view::npos; at = key.find('/', at + 1))
      folders.Put(keys.AddKey(key.substr(0, at)));
  }
  for (const std::size_t i : indices) {
    if (folders.Find(i) != folders.kNone) return true;
  }
  return false;
}

class Run {
 public:
  Run(Archive& archive, DiskWriter& writer, const EntryList& entries,
      const std::vector<std::size_t>& indices, CopyProgress* progress, const TellOutcome& tell)
      : archive_(archive),
        writer_(writer),
        entries_(entries),
        indices_(indices),
        progress_(progress),
        tell_(tell),
        results_(new Result[kWindow]) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { Finish(); }

  void Go(unsigned workers);

 private:
  Result& Slot(std::size_t at) { return results_[at % kWindow]; }
  bool Stopped() const { return stop_from_.load() != kNone; }

  void Dispatch(const TZRQEntry& entry);
  void Done(DiskWriter::Outcome outcome, const Obstacle& why);
  void Read(const TZRQEntry& entry, DiskWriter::Place& place);
  void Hand();
  void Tell();
  template <class Ready>
  void Await(Ready ready);
  void Work();
  bool Take(Batch& batch);
  bool AwaitTurn(std::size_t at);
  void Finish();
  void Undo();

  Archive& archive_;
  DiskWriter& writer_;
  const EntryList& entries_;
  const std::vector<std::size_t>& indices_;
  CopyProgress* progress_;
  const TellOutcome& tell_;
  std::unique_ptr<Result[]> results_;  // by place, modulo kWindow
  std::vector<std::thread> threads_;
  Batch batch_;         // being filled by the reader
  std::size_t at_ = 0;  // the next member the reader takes

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  std::size_t told_ = 0;                       // written by this thread under the lock
  std::atomic<std::size_t> stop_from_{kNone};  // no member from here on stays
  std::atomic<bool> broken_{false};            // a worker raised `error_`
  std::exception_ptr error_;
  std::size_t turns_awaited_ = 0;
  bool closed_ = false;
};

void Run::Go(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  for (at_ = 0; at_ < indices_.size() && !Stopped() && !broken_; ++at_) {
    if (at_ - told_ >= kWindow) {
      Hand();
      Await([this] { return at_ - told_ < kWindow; });
      if (Stopped() || broken_) break;
    }
    Dispatch(entries_[indices_[at_]]);
    Tell();
  }
  Hand();
  Await([this] { return told_ == at_; });
  Finish();
  if (error_) std::rethrow_exception(error_);
  Undo();
}

// A large member is copied here inside the platform; a small one is read for a worker,
// its folder reached here as one thread would reach it.
void Run::Dispatch(const TZRQEntry& entry) {
  Slot(at_).by_worker = false;
  if (!archive_.CanCopy(entry)) return Done(DiskWriter::kPassed, Obstacle());
  if (entry.Size < kCopyBlockSize) {
    DiskWriter::Place place;
    DiskWriter::Outcome outcome = DiskWriter::kWritten;
    Obstacle why;
    if (!writer_.Prepare(entry, place, outcome, why)) return Done(outcome, why);
    return Read(entry, place);
  }
  Hand();
  Obstacle why;
  const DiskWriter::Outcome outcome = writer_.Write(entry, progress_, why, [this] {
    Await([this] { return told_ == at_; });
    return !Stopped() && !broken_;
  });
  Done(outcome, why);
}

void Run::Done(DiskWriter::Outcome outcome, const Obstacle& why) {
  Result& result = Slot(at_);
  result.outcome = outcome;
  result.why = why;
  result.done.store(true, std::memory_order_release);
}

void Run::Read(const TZRQEntry& entry, DiskWriter::Place& place) {
  if (batch_.jobs.empty() || batch_.jobs.back().place.folder != place.folder) {
    // The root's Place owns nothing.
    batch_.folders += place.folder.use_count() != 0;
  }
  Job job{at_, std::move(place), batch_.bytes.size(), 0, platform::kSuccess};
  try {
    const std::uint64_t got = archive_.ReadMember(
        entry,
        [this](const char* data, std::uint32_t length) { batch_.bytes.append(data, length); });
    if (got != entry.Size) job.code = support::kReadPastEnd;
  } catch (const support::EInOutError& error) {
    job.code = error.Code();
  }
  job.length = batch_.bytes.size() - job.start;
  batch_.jobs.push_back(std::move(job));
  if (batch_.jobs.size() == kBatchMembers || batch_.bytes.size() >= kBatchBytes ||
      batch_.folders == kBatchFolders) {
    Hand();
  }
}

void Run::Hand() {
  if (batch_.jobs.empty()) return;
  Await([this] { return queue_.size() < kQueued; });
  std::lock_guard<std::mutex> lock(mutex_);
  // Past a stop, nothing more is written.
  if (!Stopped() && !broken_) queue_.push_back(std::move(batch_));
  batch_ = Batch();
  changed_.notify_all();
}

// Tells the outcomes that are ready, in order.
void Run::Tell() {
  std::size_t told = told_;
  const std::size_t stopped_from = stop_from_.load();
  std::size_t stop_from = stopped_from;
  while (told < at_ && told < stop_from) {
    Result& result = Slot(told);
    if (!result.done.load(std::memory_order_acquire)) break;
    const TZRQEntry& entry = entries_[indices_[told]];
    if (result.by_worker && result.outcome == DiskWriter::kWritten && progress_ != nullptr) {
      progress_->Copied(entry.Size);
    }
    if (!tell_(indices_[told], result.outcome, result.why)) stop_from = told + 1;
    result.done.store(false, std::memory_order_relaxed);
    result.why = Obstacle();
    ++told;
  }
  if (told == told_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  told_ = told;
  stop_from_ = stop_from;
  if (turns_awaited_ != 0 || stop_from != stopped_from) changed_.notify_all();
}

// Tells outcomes as they come until `ready`, or the run stops.
template <class Ready>
void Run::Await(Ready ready) {
  for (;;) {
    Tell();
    std::unique_lock<std::mutex> lock(mutex_);
    if (ready() || Stopped() || broken_) return;
    changed_.wait(lock, [&] {
      return ready() || broken_ ||
             (told_ < at_ && Slot(told_).done.load(std::memory_order_acquire));
    });
  }
}

void Run::Work() {
  const platform::ThreadSlotGivenBack slot;
  try {
    std::size_t at = 0;
    const DiskWriter::Turn turn = [this, &at] { return AwaitTurn(at); };
    Batch batch;
    while (Take(batch)) {
      for (const Job& job : batch.jobs) {
        at = job.at;
        Result& result = Slot(at);
        result.by_worker = true;
        if (at >= stop_from_.load()) {
          result.outcome = DiskWriter::kLeft;
        } else {
          const DiskWriter::Read read{std::string_view(batch.bytes).substr(job.start, job.length),
                                      job.code};
          result.outcome = writer_.Write(entries_[indices_[at]], job.place, read, result.why, turn);
        }
        result.done.store(true, std::memory_order_release);
      }
      // Its folders close once no one else holds them.
      batch = Batch();
      std::lock_guard<std::mutex> lock(mutex_);
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) error_ = std::current_exception();
    broken_ = true;
    changed_.notify_all();
  }
}

bool Run::Take(Batch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
  if (queue_.empty()) return false;
  batch = std::move(queue_.front());
  queue_.pop_front();
  changed_.notify_all();
  return true;
}

// Whether the member at `at` may replace its old file: once every member before it is told,
// unless the run stopped before it.
bool Run::AwaitTurn(std::size_t at) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++turns_awaited_;
  // The reader may be waiting for the members this worker has just written.
  changed_.notify_all();
  changed_.wait(lock, [&] { return at >= stop_from_.load() || told_ >= at || broken_; });
  --turns_awaited_;
  return at < stop_from_.load() && !broken_;
}

void Run::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    // Left early: what is not told is not to stay, nor to wait for its turn.
    if (told_ < stop_from_.load()) stop_from_ = told_;
    changed_.notify_all();
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

// The members after the stop that were written all the same made new files: those go.
void Run::Undo() {
  for (std::size_t at = stop_from_.load(); at < at_; ++at) {
    const Result& result = Slot(at);
    if (result.done.load() && result.outcome == DiskWriter::kWritten) {
      writer_.Remove(entries_[indices_[at]].Name);
    }
  }
}

}  // namespace

void WriteMembers(Archive& archive, DiskWriter& writer, const EntryList& entries,
                  const std::vector<std::size_t>& indices, unsigned workers, CopyProgress* progress,
                  const TellOutcome& tell) {
  if (workers == 0 || FilesMeetFolders(entries, indices)) {
    for (const std::size_t i : indices) {
      Obstacle why;
      const DiskWriter::Outcome outcome = writer.Write(entries[i], progress, why);
      if (!tell(i, outcome, why)) return;
    }
    return;
  }
  Run(archive, writer, entries, indices, progress, tell).Go(workers);
}

}  // namespace archive
