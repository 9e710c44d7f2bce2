/*
 * Builds a command line, starts a child on redirected handles and returns its output and exit
 * code. Run quotes the arguments and hands the line to the narrow RunCommandLine, which widens it
 * for the overload that does the work. Once the child runs, one thread feeds its input, another
 * drains standard error and the calling thread drains standard output, so that no full pipe can
 * stall the child. Both threads use locals of that function and are joined before it returns.
 */
#include "process_runner.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "raw_command_line.h"

namespace process {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

// Owns one handle. Null and INVALID_HANDLE_VALUE both count as empty, since CreateFileA reports
// failure with the latter.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  void Reset() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    value = nullptr;
  }
};

// Only the child's end is inherited.
void MakePipe(Handle& read_end, Handle& write_end) {
  // CreatePipe makes both ends inheritable alike, so the parent's is switched off afterwards.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(&read_end.value, &write_end.value, &inherit, 0)) Fail("CreatePipe");
  SetHandleInformation(read_end.value, HANDLE_FLAG_INHERIT, 0);
}

// Stops at a read of 0 bytes, the end of a file, or at a failed read, which is how a pipe reports
// that its last write end is closed.
void Drain(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got != 0) into.append(buffer, got);
}

// CMake names programs by their Unix paths; under Wine, drive Z: is the Unix root.
std::string WindowsPath(std::string path) {
  // "/tmp/a" becomes "Z:\tmp\a"; an empty path stays empty, which later means the caller's folder.
  if (path.empty() || path[0] != '/') return path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

// The quoting the program's own splitter undoes: no escapes, and "" stands for an empty
// argument, which the program does not count, as on POSIX.
std::string Quoted(const std::string& argument) {
  if (argument.find('"') != std::string::npos) {
    throw std::invalid_argument("a double quote cannot be passed: " + argument);
  }
  return '"' + argument + '"';
}

// The quoting that zrq's splitter, the one most programs use, undoes: backslashes before a
// double quote doubled, and the double quote escaped.
std::string Escaped(const std::string& argument) {
  std::string line = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    // The run of backslashes is already in the line, so as many again double it and one more
    // escapes the quote: a\"b becomes "a\\\"b".
    if (c == '"') line.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    line += c;
  }
  return line.append(backslashes, '\\') + '"';
}

// As CreateProcessA reads its command line.
std::wstring Widened(const std::string& ansi) {
  // Starts with one unit per byte and is cut to the count converted, as a double-byte character
  // yields a single unit. Empty text stays empty.
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  return wide;
}

}  // namespace

Result RunCommandLine(const std::string& program, const std::string& command_line,
                      const Options& options) {
  return RunCommandLine(program, Widened(command_line), options);
}

Result RunCommandLine(const std::string& program, const std::wstring& command_line,
                      const Options& options) {
  if (options.stdout_to == Stdout::kTerminal || options.stdout_to == Stdout::kFull ||
      !options.limits.empty()) {
    throw std::invalid_argument("only pipes and a missing standard output exist on Windows");
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  Handle null_in, in_write, out_read, out_write, err_read, err_write;
  const std::string input = options.input_file.empty() ? "NUL" : WindowsPath(options.input_file);
  std::string bytes;
  if (options.input_through_pipe) {
    Handle file;
    file.value = CreateFileA(input.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             0, nullptr);
    if (file.value == INVALID_HANDLE_VALUE) Fail("open " + input);
    Drain(file.value, bytes);
    // Only the child's end, the reading one, is inherited.
    if (!CreatePipe(&null_in.value, &in_write.value, &inherit, 0)) Fail("CreatePipe");
    // A child that also held the writing end would keep its own input open and never see it
    // finish.
    SetHandleInformation(in_write.value, HANDLE_FLAG_INHERIT, 0);
  } else {
    null_in.value = CreateFileA(input.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, OPEN_EXISTING, 0, nullptr);
    if (null_in.value == INVALID_HANDLE_VALUE) Fail("open " + input);
  }
  MakePipe(err_read, err_write);
  if (options.stdout_to == Stdout::kPipe) MakePipe(out_read, out_write);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in.value;
  startup.hStdOutput = out_write.value;  // none for Stdout::kClosed
  startup.hStdError = err_write.value;
  // CreateProcessW may write to the buffer it is given, so it gets a copy.
  std::wstring line = command_line;
  // Passed apart from the line, so the line's first word does not decide which file is started.
  const std::string application = WindowsPath(program);
  const std::wstring cwd = Widened(WindowsPath(options.cwd));
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(Widened(application).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &startup, &child)) {
    Fail("CreateProcess " + application);
  }
  CloseHandle(child.hThread);
  // While the parent holds a write end, Drain never sees the end. The input's reading end goes
  // too, so that WriteFile fails once the child is gone instead of blocking.
  out_write.Reset();
  err_write.Reset();
  null_in.Reset();

  Result result;
  std::thread in_writer([&] {
    DWORD put = 0;
    for (std::size_t done = 0; done < bytes.size(); done += put) {
      // A write may take only part of the bytes, so `done` advances by `put`. A child that quits
      // without reading everything ends the loop and is no error.
      if (!WriteFile(in_write.value, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                     &put, nullptr)) {
        break;
      }
    }
    // Closing the pipe is what tells the child that its input has ended.
    in_write.Reset();
  });
  std::thread err_reader([&] { Drain(err_read.value, result.err); });
  // Null unless standard output is a pipe; `out` then stays empty.
  if (out_read.value != nullptr) Drain(out_read.value, result.out);
  err_reader.join();
  in_writer.join();
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  // A crash shows up here and not in `signal`: 0xC0000005 becomes -1073741819.
  result.status = static_cast<int>(status);
  return result;
}

Result Run(const std::string& program, const std::vector<std::string>& args,
           const Options& options) {
  // The slash keeps a name such as "/bin/unzrq.exe" from matching. The test needs the Unix form of
  // the path, before WindowsPath changes it.
  const bool escapes = program.ends_with("/zrq.exe") || program == "zrq.exe";
  std::string line = Quoted(WindowsPath(program));
  for (const std::string& argument : args) {
    line += ' ' + (escapes ? Escaped(argument) : Quoted(argument));
  }
  return RunCommandLine(program, line, options);
}

}  // namespace process
