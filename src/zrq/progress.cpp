/*
 * Adds up members and bytes as they are reported and redraws one status line in place. Each
 * addition ends in Show(), which writes only when the line is enabled and next_ has come. shown_
 * carries the length on the terminal from one write to the next, so that a shorter line and the
 * destructor can blank what is left.
 */
#include "zrq/progress.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zrq {
namespace {

constexpr std::chrono::milliseconds kQuietStart(1000);
constexpr std::chrono::milliseconds kInterval(250);

std::string Mebibytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Back to the line's start, then the text.
void ShowLine(std::string_view text) {
  std::string line(1, '\r');
  line.append(text);
  platform::WriteStandardError(line.data(), line.size());
}

// "3 of 10 members, 1.5 of 4.0 MiB".
std::string ProgressText(std::uint64_t members_done, std::uint64_t members,
                         std::uint64_t bytes_done, std::uint64_t bytes) {
  std::string text = std::to_string(members_done) + " of " + std::to_string(members) +
                     " members, " + Mebibytes(bytes_done);
  if (bytes != 0) text += " of " + Mebibytes(bytes);
  return text + " MiB";
}

}  // namespace

Progress::Progress(bool quiet, std::uint64_t members, std::uint64_t bytes)
    : enabled_(Shown(quiet)), members_(members), bytes_(bytes), next_(Clock::now() + kQuietStart) {}

bool Progress::Shown(bool quiet) {
  return !quiet && platform::StandardErrorIsTerminal();
}

Progress::~Progress() {
  // Zero means nothing was ever written, so a quiet or short run puts out not even the blanks.
  if (shown_ == 0) return;
  std::string blank(shown_, ' ');
  blank.push_back('\r');
  ShowLine(blank);
}

void Progress::AddBytes(std::uint64_t bytes) {
  bytes_done_ += bytes;
  Show();
}

void Progress::AddMember() {
  ++members_done_;
  Show();
}

void Progress::Show() {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  next_ = now + kInterval;
  std::string line = "zrq: ";
  line.append(ProgressText(members_done_, members_, bytes_done_, bytes_));
  const std::size_t length = line.size();
  // A carriage return erases nothing: a 30-character line after one of 34 needs four spaces, or
  // the old tail stays.
  if (length < shown_) line.append(shown_ - length, ' ');
  shown_ = length > shown_ ? length : shown_;
  ShowLine(line);
}

}  // namespace zrq
