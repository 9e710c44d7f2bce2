// What a run of unzrq would do with an archive: the run's own steps, through a file layer
// that only looks (archive/forecast.h), told member by member, then what the other
// system's name rules change. One pass: each member's line is written as the run passes
// it, and the other system's are held aside until the run's own are all out.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/forecast.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/failure_text.h"
#include "zrq/json_text.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

using archive::MemberForecast;
using archive::SkipReason;
using archive::System;

constexpr std::size_t kNone = SIZE_MAX;

void AppendNumber(std::string& to, std::uint64_t number) {
  char digits[20];
  to.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void AppendBytes(std::string& to, std::uint64_t count) {
  AppendNumber(to, count);
  to.append(count == 1 ? " byte" : " bytes");
}

std::string Bytes(std::uint64_t count) {
  std::string text;
  AppendBytes(text, count);
  return text;
}

std::string Code(platform::Code code) {
  return " (code " + std::to_string(code) + ")";
}

bool EndsInNoFile(std::string_view name) {
  archive::MemberPath path;
  archive::Describe(name, archive::ThisSystem(), path);
  return path.ends_in_no_file;
}

// The member whose file a line's member replaces: none, the file there before the run, or
// the file of an earlier member.
struct Replaces {
  enum Kind : std::uint8_t { kNothing, kThere, kMember } kind = kNothing;
  std::size_t member = 0;
};

// One line of the forecast: what happens, and why.
struct Line {
  const char* action;
  std::string_view name;  // as in the archive
  std::string_view reason;
  platform::Code code = platform::kSuccess;
  const char* system = nullptr;  // the other system's line
  std::uint64_t size = 0;
  Replaces replaces = {};
  bool outside = false;
};

// The lines, the run's own written out as they come, the other system's held aside.
class Report {
 public:
  Report(const archive::EntryList& entries, bool json) : entries_(entries), json_(json) {}

  std::string Member(std::size_t index) const { return MemberCalled(entries_, index); }

  ~Report() {
    Out(here_);
    for (std::size_t at = 0; at < aside_.size(); at += kChunk) {
      Out(std::string_view(aside_).substr(at, kChunk));
    }
  }

  void Add(const Line& line) {
    std::string& text = line.system ? aside_ : here_;
    if (json_) {
      AddJson(text, line);
    } else {
      if (line.system) text.append("on ").append(line.system).append(", ");
      text.append(line.action).append(" ");
      AppendShown(text, line.name);
      text.append(": ");
      text.append(line.reason);
      if (line.code != platform::kSuccess) text.append(Code(line.code));
      text.push_back('\n');
    }
    if (here_.size() >= kChunk) {
      Out(here_);
      here_.clear();
    }
  }

 private:
  static constexpr std::size_t kChunk = 32768;

  static void AddJson(std::string& text, const Line& line) {
    text.append("{\"name\":");
    AppendJsonText(text, line.name);
    text.append(",\"name_hex\":");
    AppendJsonHex(text, line.name);
    text.append(",\"action\":\"").append(line.action).append("\",\"reason\":");
    AppendJsonText(text, line.reason);
    text.append(",\"code\":");
    AppendNumber(text, line.code);
    text.append(",\"size\":");
    AppendNumber(text, line.size);
    text.append(",\"replaces\":");
    switch (line.replaces.kind) {
      case Replaces::kNothing:
        text.append("null");
        break;
      case Replaces::kThere:
        text.append("\"there\"");
        break;
      case Replaces::kMember:
        text.append(std::to_string(line.replaces.member + 1));
        break;
    }
    text.append(",\"outside\":").append(line.outside ? "true" : "false");
    if (line.system) text.append(",\"system\":\"").append(line.system).append("\"");
    text.append("}\n");
  }

  const archive::EntryList& entries_;
  bool json_;
  std::string here_;
  std::string aside_;
};

struct Tally {
  std::size_t written = 0;
  std::size_t skipped = 0;
  std::size_t replaced = 0;        // members whose file a later member replaces
  std::size_t replaced_there = 0;  // files there before the run that it replaces
  std::size_t outside = 0;
  std::size_t other_names = 0;  // files written with names elsewhere
  std::optional<std::size_t> stop;
  // Whether the run writes every member whole, nothing outside, and replaces no file that
  // was there unless that is asked for.
  bool Whole(std::size_t members, bool replace_ok) const {
    return written == members && replaced == 0 && outside == 0 && other_names == 0 &&
           (replace_ok || replaced_there == 0);
  }
};

// What the member's file replaces, and the counts that this adds to.
Replaces Counted(const MemberForecast& forecast, Tally& tally) {
  if (forecast.member) {
    ++tally.replaced;
    return {Replaces::kMember, *forecast.member};
  }
  if (forecast.replaces_file_there) {
    ++tally.replaced_there;
    return {Replaces::kThere, 0};
  }
  return {};
}

std::string StopReason(const archive::TZRQEntry& entry, const MemberForecast& forecast,
                       const Report& report) {
  if (forecast.code == support::kReadPastEnd) {
    return "its data is cut short: " + std::to_string(entry.Size - forecast.there) + " of " +
           Bytes(entry.Size) + " missing, its file keeps " + Bytes(forecast.kept);
  }
  if (forecast.member) {
    return "the file of " + report.Member(*forecast.member) + " stands where a folder is needed";
  }
  if (forecast.code == platform::kSharingViolation && forecast.archive_itself) {
    return "it is the archive itself, which stays open";
  }
  if (forecast.code == platform::kAccessDenied && EndsInNoFile(entry.Name))
    return "the name ends in a separator or a '.' part, so no file has it";
  if (forecast.found == platform::Found::kFolder) return "a folder of this name is in the way";
  if (forecast.found == platform::Found::kOther) {
    return "a file of this name that is not plain is in the way";
  }
  return FailureText(forecast.code);
}

// Into `reason`, which each line uses again.
void WriteReason(const archive::TZRQEntry& entry, const MemberForecast& forecast,
                 const Report& report, std::string& reason) {
  reason.clear();
  AppendBytes(reason, entry.Size);
  if (forecast.to_standard_output) reason.append(" to standard output");
  if (forecast.member) reason.append(", replacing the file of " + report.Member(*forecast.member));
  if (forecast.replaces_file_there) reason.append(", replacing the file there");
  if (forecast.outside) reason.append(", through a link that leads outside the folder");
  if (forecast.other_names) reason.append(", a file with other names, which take its bytes too");
}

// The run told member by member, and what the other system's name rules change, member
// by member, whatever the folder: the name's one walk tells both systems' verdicts and keys.
class Forecaster final : public archive::ForecastTold {
 public:
  Forecaster(const archive::EntryList& entries, Report& report)
      : entries_(entries),
        report_(report),
        here_(&archive::ThisSystem() == &archive::kSystems[0] ? 0 : 1),
        keys_{archive::MemberKeys(entries), archive::MemberKeys(entries)} {}

  void Told(std::size_t index, const MemberForecast& forecast) override {
    Here(index, forecast);
    Elsewhere(index, &forecast);
    told_ = index + 1;
  }

  // The members the run does not reach, which only the other system's rules tell of.
  void Rest() {
    for (std::size_t i = told_; i < entries_.Count(); ++i) Elsewhere(i, nullptr);
  }

  const Tally& Counts() const { return tally_; }

 private:
  void Here(std::size_t i, const MemberForecast& forecast) {
    const archive::TZRQEntry& entry = entries_[i];
    switch (forecast.action) {
      case MemberForecast::kNotReached:
        return;
      case MemberForecast::kSkip:
        ++tally_.skipped;
        report_.Add({"skip", entry.Name,
                     SkipReason(entry.Name, forecast.skip, archive::kSystems[here_]),
                     platform::kSuccess, nullptr, entry.Size});
        return;
      case MemberForecast::kStop: {
        tally_.stop = i;
        // A member cut short still makes its file, replacing what was there.
        const bool made = forecast.code == support::kReadPastEnd;
        const Replaces replaces = made ? Counted(forecast, tally_) : Replaces{};
        std::string reason = StopReason(entry, forecast, report_);
        if (made && forecast.outside) {
          ++tally_.outside;
          reason.append(", through a link that leads outside the folder");
        }
        report_.Add({"stop", entry.Name, reason, forecast.code, nullptr, entry.Size, replaces,
                     made && forecast.outside});
        return;
      }
      case MemberForecast::kWrite: {
        ++tally_.written;
        if (forecast.outside) ++tally_.outside;
        if (forecast.other_names) ++tally_.other_names;
        const Replaces replaces = Counted(forecast, tally_);
        WriteReason(entry, forecast, report_, reason_);
        report_.Add({"write", entry.Name, reason_, platform::kSuccess, nullptr, entry.Size,
                     replaces, forecast.outside});
        return;
      }
    }
  }

  // The member before `i`, called `name`, whose file it replaces on system `s`, if any, among
  // those not skipped there: the last earlier one whose name the system's files read alike.
  std::size_t Earlier(std::size_t s, std::size_t i, std::string_view name, bool skipped) {
    keys_[s].Put(name, skipped ? std::string_view() : read_.key[s]);
    return name.empty() || skipped ? kNone : last_[s].Put(i);
  }

  // What the other system's rules change for member `i`; `forecast`: the run's, where it
  // reached the member.
  void Elsewhere(std::size_t i, const MemberForecast* forecast) {
    const std::size_t there_at = 1 - here_;
    const System& there = archive::kSystems[there_at];
    const archive::TZRQEntry& entry = entries_[i];
    const std::string_view name = entry.Name;
    const std::uint32_t size = entry.Size;
    archive::ReadOnEach(name, read_);
    const bool skipped_there = read_.check[there_at] != archive::NameCheck::kWritable;
    const bool skipped_here = forecast != nullptr
                                  ? forecast->action == MemberForecast::kSkip
                                  : read_.check[here_] != archive::NameCheck::kWritable;
    const std::size_t before_there = Earlier(there_at, i, name, skipped_there);
    const std::size_t before_here = Earlier(here_, i, name, skipped_here);
    if (skipped_there) {
      if (!skipped_here) {
        report_.Add(
            {"skip", name, SkipReason(name, read_.check[there_at], there), 0, there.name, size});
      }
      return;
    }
    if (skipped_here) {
      reason_.clear();
      AppendBytes(reason_, size);
      report_.Add({"write", name, reason_, 0, there.name, size});
    }
    if (before_there != kNone && entries_[before_there].Name != name &&
        before_there != before_here) {
      report_.Add({"write", name,
                   "replacing the file of " + report_.Member(before_there) + ", the same name to " +
                       there.name,
                   0, there.name, size, Replaces{Replaces::kMember, before_there}});
    } else if (before_here != kNone && before_here != before_there) {
      report_.Add(
          {"write", name,
           Bytes(size) + ", a file of its own, not the file of " + report_.Member(before_here), 0,
           there.name, size});
    }
  }

  const archive::EntryList& entries_;
  Report& report_;
  const std::size_t here_;  // this system's place in kSystems
  Tally tally_;
  std::size_t told_ = 0;
  std::string reason_;
  archive::NameOnEach read_;
  archive::MemberKeys keys_[2];
  archive::LastByKey<archive::MemberKeys> last_[2] = {{keys_[0], entries_.Count()},
                                                      {keys_[1], entries_.Count()}};
};

void Summary(const Tally& tally, bool json, int status) {
  const std::string stop = tally.stop ? std::to_string(*tally.stop + 1) : std::string("null");
  if (json) {
    Out("{\"summary\":true,\"written\":" + std::to_string(tally.written) + ",\"skipped\":" +
        std::to_string(tally.skipped) + ",\"replaced\":" + std::to_string(tally.replaced) +
        ",\"replaced_there\":" + std::to_string(tally.replaced_there) + ",\"outside\":" +
        std::to_string(tally.outside) + ",\"other_names\":" + std::to_string(tally.other_names) +
        ",\"stop\":" + stop + ",\"status\":" + std::to_string(status) + "}\n");
    return;
  }
  Out("summary: " + std::to_string(tally.written) + " written, " + std::to_string(tally.skipped) +
      " skipped, " + std::to_string(tally.replaced) + " replaced by a later member" +
      (tally.replaced_there
           ? ", " + std::to_string(tally.replaced_there) + " of the files there replaced"
           : std::string()) +
      (tally.outside ? ", " + std::to_string(tally.outside) + " through a link leading outside"
                     : std::string()) +
      (tally.other_names
           ? ", " + std::to_string(tally.other_names) + " into a file with other names"
           : std::string()) +
      (tally.stop ? ", the run stops at member " + stop : "") + "\n");
}

// Whether the folder operand names a folder; false after telling why not.
bool IsFolder(const std::string& folder) {
  if (folder.empty()) {
    UsageProblem("check", "the folder operand is empty");
    return false;
  }
  return IsFolderOperand(folder);
}

}  // namespace

int Check(const Options& options) {
  std::optional<std::string> folder;
  if (options.operands.size() == 2) folder = options.operands[1];
  if (options.Has("--here")) {
    if (folder) {
      UsageProblem("check", "--here and a folder both name the folder");
      return kTrouble;
    }
    folder = std::string();
  } else if (folder && !IsFolder(*folder)) {
    return kTrouble;
  }
  OpenedArchive opened;
  if (!opened.Open(options.operands[0])) return kTrouble;
  const bool json = options.Has("--json");
  if (opened.DirectoryCutAt()) {
    if (json) {
      Out("{\"summary\":true,\"cut\":" + std::to_string(*opened.DirectoryCutAt()) +
          ",\"written\":0,\"skipped\":0,\"replaced\":0,\"replaced_there\":0,\"outside\":0,"
          "\"other_names\":0,\"stop\":null,\"status\":1}\n");
    } else {
      Out("stop: " + DirectoryCutText(opened) + "; nothing is written\n");
    }
    return kProblem;
  }
  Tally tally;
  {
    Report report(opened.Entries(), json);
    Forecaster forecaster(opened.Entries(), report);
    const platform::Code code = archive::ForecastRun(opened.Archive(), folder, forecaster);
    if (code != platform::kSuccess) {
      Problem(*folder, FailureText(code));
      return kTrouble;
    }
    forecaster.Rest();
    tally = forecaster.Counts();
  }
  const bool replace_ok = options.Has("--replace-ok");
  const int status = tally.Whole(opened.Entries().Count(), replace_ok) ? kSuccess : kProblem;
  Summary(tally, json, status);
  return status;
}

}  // namespace zrq
