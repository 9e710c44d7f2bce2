// Runs a program as a child process with chosen standard streams and resource limits, and
// collects what it wrote. Standard input is always /dev/null.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace process {

enum class Stdout {
  kPipe,      // collected through a pipe
  kTerminal,  // a pseudo-terminal in raw mode, so the bytes arrive unchanged; collected
  kFull,      // /dev/full: every write fails with ENOSPC
  kClosed,    // descriptor 1 is not open at all
  // A small non-blocking pipe, as some parents hand over, that is read only once it is full
  // (or the program has ended). The POSIX runner only.
  kLateNonBlockingPipe,
};

// A resource limit set in the child just before the program starts; soft and hard alike.
// With RLIMIT_FSIZE, SIGXFSZ is ignored, so that a write past the limit fails instead.
struct Limit {
  int resource;
  std::uint64_t value;
};

struct Options {
  std::string cwd;  // empty: the caller's
  Stdout stdout_to = Stdout::kPipe;
  std::vector<Limit> limits;
  // Runs `act` once, while the program goes on, as soon as standard output holds `act_on`:
  // the way to change things in the middle of a run. Only a terminal gets each line at once.
  // The POSIX runner only.
  std::string act_on = {};
  std::function<void()> act = {};
  // The file standard input reads (empty: none, the null device), and on Windows whether
  // its bytes come through a pipe instead, which ends with them.
  std::string input_file = {};
  bool input_through_pipe = false;
};

struct Result {
  int status = -1;  // the exit status; -1 when a signal ended the process
  int signal = 0;   // that signal
  std::string out;  // empty for kFull and kClosed
  std::string err;
};

// Runs `program` with exactly `args` after argv[0] (empty strings included) and waits for
// it to end.
Result Run(const std::string& program, const std::vector<std::string>& args,
           const Options& options = {});

}  // namespace process
