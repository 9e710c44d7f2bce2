/*
 * Gathers results in one shared buffer and writes them to standard output in large pieces, while
 * each problem line goes straight to standard error. Flush is the one place that writes the buffer
 * out, and both a full buffer and a call to Problem lead to it. A failed write is remembered for
 * the rest of the run: later text is dropped, and FlushOrTell gives the reason.
 */
#include "zrq/console.h"

#include <string>

#include "archive/failure_text.h"
#include "platform/platform.h"
#include "support/in_out_error.h"
#include "support/output_file.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string& Buffer() {
  static std::string buffer;
  return buffer;
}

bool failed = false;
bool told = false;
platform::Code failure = platform::kSuccess;

// Text with every "\n" turned into this platform's line end.
void AppendLines(std::string& to, std::string_view text) {
  const std::string_view line_end = platform::kLineEnd;
  if (line_end == "\n") {
    to.append(text);
    return;
  }
  // With "\r\n" as the line end, "a\nb" becomes "a\r\nb"; a last piece without "\n" gains no line
  // end.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    to.append(text.substr(start, end - start));
    if (end != text.size()) to.append(line_end);
    start = end + 1;
  }
}

}  // namespace

void Out(std::string_view text) {
  std::string& buffer = Buffer();
  AppendLines(buffer, text);
  if (buffer.size() >= kBufferSize) Flush();
}

bool Flush() {
  std::string& buffer = Buffer();
  if (!failed && !buffer.empty()) {
    const platform::File out = platform::StandardOutput();
    failure = out.IsOpen() ? support::WriteAllOrDiskFull(out, buffer.data(), buffer.size())
                           : support::kNoStandardOutput;
    failed = failure != platform::kSuccess;
  }
  // Emptied after a failure too, so that text which can no longer be written does not pile up.
  buffer.clear();
  return !failed;
}

void OutputProblem(platform::Code code) {
  failed = true;
  if (told) return;
  told = true;
  Problem("standard output", archive::FailureText(code));
}

bool FlushOrTell() {
  if (Flush()) return true;
  OutputProblem(failure);
  return false;
}

void Problem(std::string_view name, std::string_view problem) {
  Flush();
  std::string line = "zrq: ";
  line.append(Shown(name)).append(": ").append(problem);
  AppendLines(line, "\n");
  platform::WriteStandardError(line.data(), line.size());
}

}  // namespace zrq
