/*
 * Forks a child onto chosen descriptors, gathers what it writes and reports how it ended. Run
 * opens the streams, builds argv and forks; in the child, StartChild moves the descriptors into
 * place, applies the limits and execs. The parent then drops its copies of the write ends, since a
 * pipe reports no end while one is open. Collect drains both outputs in a single poll loop before
 * waitpid, so a child with much to say cannot block on a full pipe while the parent waits for its
 * exit. Failed calls throw in the parent and exit with 127 in the child.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// The command that a cross build's programs run under; empty in a native build.
#ifndef UNZRQ_EMULATOR
#define UNZRQ_EMULATOR
#endif

namespace process {
namespace {

// The reason comes from errno, so call this before anything else can change it.
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int Checked(int result, const char* what) {
  if (result < 0) Fail(what);
  return result;
}

// Descriptors the parent holds; all close-on-exec, so that no child inherits a stray one.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int value) : fd(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  void Reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// Both ends must come in empty: the assignments would not close a descriptor already held.
void MakePipe(Descriptor& read_end, Descriptor& write_end) {
  int fds[2];
  Checked(pipe2(fds, O_CLOEXEC), "pipe2");
  read_end.fd = fds[0];
  write_end.fd = fds[1];
}

// The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps either end from becoming
// the caller's controlling terminal, and raw mode stops the line discipline from turning "\n" into
// "\r\n".
void OpenTerminal(Descriptor& master, Descriptor& slave) {
  master.fd = Checked(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt");
  Checked(grantpt(master.fd), "grantpt");
  Checked(unlockpt(master.fd), "unlockpt");
  const char* name = ptsname(master.fd);
  if (name == nullptr) Fail("ptsname");
  slave.fd = Checked(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC), "open pty");
  termios mode;
  Checked(tcgetattr(slave.fd, &mode), "tcgetattr");
  cfmakeraw(&mode);
  Checked(tcsetattr(slave.fd, TCSANOW, &mode), "tcsetattr");
}

// Reads every source until each reports its end; a terminal's master reports EIO once the
// last slave is gone.
void Collect(int out_fd, std::string& out, int err_fd, std::string& err, const Options& options) {
  // With no `act` this starts as done, so the empty function is never called.
  bool acted = !options.act;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  char buffer[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
        // The whole output so far is searched, not just this read, so text split between two reads
        // is still found. `act` runs inside the loop, and nothing is drained until it returns.
        if (!acted && i == 0 && out.find(options.act_on) != std::string::npos) {
          acted = true;
          options.act();
        }
      } else if (got == 0 || errno != EINTR) {
        // poll skips negative descriptors, so this retires the source, and a stream passed in as
        // -1 is never waited for. After EINTR the source stays and is polled again.
        fds[i].fd = -1;
      }
    }
  }
}

// The smallest pipe there is, with its write end non-blocking; returns its capacity.
int MakeSmallNonBlockingPipe(Descriptor& read_end, Descriptor& write_end) {
  MakePipe(read_end, write_end);
  // The kernel may round the size up, so the capacity it returns is what counts as full, not 4096.
  const int capacity = Checked(fcntl(write_end.fd, F_SETPIPE_SZ, 4096), "F_SETPIPE_SZ");
  // The flag belongs to the open pipe end, not to the descriptor number, so it survives dup2 and
  // exec and reaches the program.
  Checked(fcntl(write_end.fd, F_SETFL, O_NONBLOCK), "F_SETFL");
  return capacity;
}

// A reader that comes late: nothing is read until the pipe is full or the child has ended.
void WaitUntilFull(int read_fd, int capacity, pid_t child) {
  for (;;) {
    int held = 0;
    Checked(ioctl(read_fd, FIONREAD, &held), "FIONREAD");
    if (held >= capacity) return;
    // With WNOHANG and a child still running, waitid succeeds and si_pid stays 0. WNOWAIT leaves
    // an ended child unreaped, so that Run's waitpid can still fetch its status.
    siginfo_t info = {};
    Checked(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT), "waitid");
    if (info.si_pid == child) return;
    usleep(1000);
  }
}

[[noreturn]] void Die(const char* what) {
  (void)!write(STDERR_FILENO, what, std::strlen(what));
  // Unlike exit, this runs no atexit handlers and flushes no stdio buffers copied from the parent.
  _exit(127);
}

// In the child: only async-signal-safe calls from here to exec.
[[noreturn]] void StartChild(const Options& options, char* const* argv, int in_fd, int out_fd,
                             int err_fd, pid_t parent) {
  // A child that hangs goes when the test that started it is killed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  // Standard error goes first so that the messages of the later steps reach the pipe the parent
  // collects.
  if (dup2(err_fd, STDERR_FILENO) < 0) _exit(127);
  // A relative program path is resolved from here, as exec comes later; the input file was already
  // opened from the caller's folder.
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) Die("chdir failed\n");
  if (dup2(in_fd, STDIN_FILENO) < 0) Die("dup2 failed\n");
  if (out_fd >= 0) {
    if (dup2(out_fd, STDOUT_FILENO) < 0) Die("dup2 failed\n");
  } else {
    close(STDOUT_FILENO);
  }
  close_range(3, ~0U, 0);
  // The signal mask survives exec, so signals blocked in the parent would stay blocked in the
  // program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const Limit& limit : options.limits) {
    // An ignored signal stays ignored across exec, whereas a handler would be reset.
    if (limit.resource == RLIMIT_FSIZE) signal(SIGXFSZ, SIG_IGN);
    const rlimit value = {static_cast<rlim_t>(limit.value), static_cast<rlim_t>(limit.value)};
    if (setrlimit(limit.resource, &value) != 0) Die("setrlimit failed\n");
  }
  execv(argv[0], argv);
  Die("exec failed\n");
}

}  // namespace

Result Run(const std::string& program, const std::vector<std::string>& args,
           const Options& options) {
  // If the macro is empty so is the list, and the program becomes argv[0]; otherwise the emulator
  // is what execv starts.
  std::vector<std::string> strings{UNZRQ_EMULATOR};
  strings.push_back(program);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into `strings`, which must not change from here on. All of this is built
  // before the fork because allocating is not async-signal-safe.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  if (options.input_through_pipe) throw std::invalid_argument("pipe the input through a shell");
  const std::string input = options.input_file.empty() ? "/dev/null" : options.input_file;
  Descriptor null_in(Checked(open(input.c_str(), O_RDONLY | O_CLOEXEC), "open the input"));
  Descriptor out_read, out_write, err_read, err_write;
  MakePipe(err_read, err_write);
  int capacity = 0;
  switch (options.stdout_to) {
    case Stdout::kPipe:
      MakePipe(out_read, out_write);
      break;
    case Stdout::kLateNonBlockingPipe:
      capacity = MakeSmallNonBlockingPipe(out_read, out_write);
      break;
    case Stdout::kTerminal:
      OpenTerminal(out_read, out_write);
      break;
    case Stdout::kFull:
      out_write.fd = Checked(open("/dev/full", O_WRONLY | O_CLOEXEC), "open /dev/full");
      break;
    case Stdout::kClosed:
      break;
  }

  // Taken before the fork: if the parent dies before the child's prctl, no death signal comes, and
  // the child notices by its changed parent id.
  const pid_t parent = getpid();
  const pid_t child = Checked(fork(), "fork");
  if (child == 0) StartChild(options, argv.data(), null_in.fd, out_write.fd, err_write.fd, parent);
  out_write.Reset();
  err_write.Reset();

  if (options.stdout_to == Stdout::kLateNonBlockingPipe) {
    WaitUntilFull(out_read.fd, capacity, child);
  }
  Result result;
  Collect(out_read.fd, result.out, err_read.fd, result.err, options);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace process
