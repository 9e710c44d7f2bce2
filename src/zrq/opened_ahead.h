// Input files opened ahead of their turn by a few workers, and closed behind it: opening
// and closing cost the system more than reading a small file, and files of one folder open
// side by side. The caller takes each file in order, reads it, and hands it back. Not for
// files held by the thousand: a process of several threads waits on the system each time
// its table of open files grows, which cost create's look at 100,000 inputs 0.2 s.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace zrq {

class OpenedAhead {
 public:
  struct Opened {
    platform::Code code = platform::kSuccess;
    platform::File in;
    platform::FileIdentity identity;
    std::uint64_t size = 0;
  };

  // Opens `names` in order, each once, a window ahead as far as the system lets files be
  // held open; else each when it is taken.
  explicit OpenedAhead(const std::vector<std::string>& names);
  // Closes whatever is open still.
  ~OpenedAhead();
  OpenedAhead(const OpenedAhead&) = delete;
  OpenedAhead& operator=(const OpenedAhead&) = delete;

  // What OpenInput told of the next name; the file, if open, is the caller's.
  Opened Take();
  // Takes back a file that Take gave, to be closed.
  void Close(platform::File in);

 private:
  void Work();
  Opened& Slot(std::size_t index) { return slots_[index % slots_.size()]; }

  const std::vector<std::string>& names_;
  std::mutex mutex_;
  std::condition_variable opened_;  // the file to be taken next is open
  std::condition_variable wanted_;  // a file may be opened, or closed
  std::vector<Opened> slots_;
  std::vector<char> ready_;  // by slot
  std::size_t next_ = 0;     // the next name to open
  std::size_t taken_ = 0;    // the next to take
  std::vector<platform::File> to_close_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zrq
