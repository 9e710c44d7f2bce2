// What a run of unzrq would do with an archive: the run's own steps, through a file layer
// that only looks (archive/forecast.h), told member by member, then what the other
// system's name rules change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

std::string Bytes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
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
  std::string reason;
  platform::Code code = platform::kSuccess;
  const char* system = nullptr;  // the other system's line
  std::uint64_t size = 0;
  Replaces replaces = {};
  bool outside = false;
};

class Report {
 public:
  Report(const archive::EntryList& entries, bool json) : entries_(entries), json_(json) {}

  std::string Member(std::size_t index) const { return MemberCalled(entries_, index); }

  ~Report() { Out(text_); }

  void Add(const Line& line) {
    if (json_) {
      AddJson(line);
    } else {
      if (line.system) text_.append("on ").append(line.system).append(", ");
      text_.append(line.action).append(" ");
      AppendShown(text_, line.name);
      text_.append(": ");
      text_.append(line.reason);
      if (line.code != platform::kSuccess) text_.append(Code(line.code));
      text_.push_back('\n');
    }
    if (text_.size() >= 32768) {
      Out(text_);
      text_.clear();
    }
  }

 private:
  void AddJson(const Line& line) {
    text_.append("{\"name\":");
    AppendJsonText(text_, line.name);
    text_.append(",\"name_hex\":");
    AppendJsonHex(text_, line.name);
    text_.append(",\"action\":\"").append(line.action).append("\",\"reason\":");
    AppendJsonText(text_, line.reason);
    text_.append(",\"code\":").append(std::to_string(line.code));
    text_.append(",\"size\":").append(std::to_string(line.size));
    text_.append(",\"replaces\":");
    switch (line.replaces.kind) {
      case Replaces::kNothing:
        text_.append("null");
        break;
      case Replaces::kThere:
        text_.append("\"there\"");
        break;
      case Replaces::kMember:
        text_.append(std::to_string(line.replaces.member + 1));
        break;
    }
    text_.append(",\"outside\":").append(line.outside ? "true" : "false");
    if (line.system) text_.append(",\"system\":\"").append(line.system).append("\"");
    text_.append("}\n");
  }

  const archive::EntryList& entries_;
  bool json_;
  std::string text_;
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

std::string WriteReason(const archive::TZRQEntry& entry, const MemberForecast& forecast,
                        const Report& report) {
  std::string reason = Bytes(entry.Size);
  if (forecast.to_standard_output) reason.append(" to standard output");
  if (forecast.member) reason.append(", replacing the file of " + report.Member(*forecast.member));
  if (forecast.replaces_file_there) reason.append(", replacing the file there");
  if (forecast.outside) reason.append(", through a link that leads outside the folder");
  if (forecast.other_names) reason.append(", a file with other names, which take its bytes too");
  return reason;
}

Tally Here(const archive::EntryList& entries, const std::vector<MemberForecast>& forecasts,
           Report& report) {
  Tally tally;
  const System& system = archive::ThisSystem();
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const MemberForecast& forecast = forecasts[i];
    const archive::TZRQEntry& entry = entries[i];
    switch (forecast.action) {
      case MemberForecast::kNotReached:
        return tally;
      case MemberForecast::kSkip:
        ++tally.skipped;
        report.Add({"skip", entry.Name, SkipReason(entry.Name, system), platform::kSuccess, nullptr,
                    entry.Size});
        break;
      case MemberForecast::kStop: {
        tally.stop = i;
        // A member cut short still makes its file, replacing what was there.
        const bool made = forecast.code == support::kReadPastEnd;
        const Replaces replaces = made ? Counted(forecast, tally) : Replaces{};
        std::string reason = StopReason(entry, forecast, report);
        if (made && forecast.outside) {
          ++tally.outside;
          reason.append(", through a link that leads outside the folder");
        }
        report.Add({"stop", entry.Name, std::move(reason), forecast.code, nullptr, entry.Size,
                    replaces, made && forecast.outside});
        return tally;
      }
      case MemberForecast::kWrite: {
        ++tally.written;
        if (forecast.outside) ++tally.outside;
        if (forecast.other_names) ++tally.other_names;
        const Replaces replaces = Counted(forecast, tally);
        report.Add({"write", entry.Name, WriteReason(entry, forecast, report), platform::kSuccess,
                    nullptr, entry.Size, replaces, forecast.outside});
        break;
      }
    }
  }
  return tally;
}

// Which members the system skips for their names; those the run reached here are known.
std::vector<bool> Skipped(const archive::EntryList& entries, const System& system,
                          const std::vector<MemberForecast>* reached = nullptr) {
  std::vector<bool> skipped(entries.Count());
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const MemberForecast::Action action =
        reached != nullptr ? (*reached)[i].action : MemberForecast::kNotReached;
    skipped[i] = action == MemberForecast::kNotReached
                     ? archive::Judge(entries[i].Name, system) != archive::NameCheck::kWritable
                     : action == MemberForecast::kSkip;
  }
  return skipped;
}

// The member before each whose file it replaces on `system`, if any, among those not
// skipped there: the last earlier one whose name the system's files read alike.
std::vector<std::size_t> Earlier(const archive::EntryList& entries, const System& system,
                                 const std::vector<bool>& skipped) {
  const archive::FileKeys keys(entries, system);
  archive::LastByKey<archive::FileKeys> last(keys, entries.Count());
  std::vector<std::size_t> earlier(entries.Count(), kNone);
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    if (!entries[i].Name.empty() && !skipped[i]) earlier[i] = last.Put(i);
  }
  return earlier;
}

// What the other system's name rules change, member by member, whatever the folder.
void Elsewhere(const archive::EntryList& entries, const std::vector<MemberForecast>& forecasts,
               const System& there, Report& report) {
  const System& here = archive::ThisSystem();
  const std::vector<bool> skipped_there = Skipped(entries, there);
  const std::vector<bool> skipped_here = Skipped(entries, here, &forecasts);
  const std::vector<std::size_t> earlier_there = Earlier(entries, there, skipped_there);
  const std::vector<std::size_t> earlier_here = Earlier(entries, here, skipped_here);
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const std::string_view name = entries[i].Name;
    if (skipped_there[i]) {
      if (!skipped_here[i]) {
        report.Add({"skip", name, SkipReason(name, there), 0, there.name, entries[i].Size});
      }
      continue;
    }
    if (skipped_here[i]) {
      report.Add({"write", name, Bytes(entries[i].Size), 0, there.name, entries[i].Size});
    }
    const std::size_t before_there = earlier_there[i], before_here = earlier_here[i];
    if (before_there != kNone && entries[before_there].Name != name &&
        before_there != before_here) {
      report.Add({"write", name,
                  "replacing the file of " + report.Member(before_there) + ", the same name to " +
                      there.name,
                  0, there.name, entries[i].Size, Replaces{Replaces::kMember, before_there}});
    } else if (before_here != kNone && before_here != before_there) {
      report.Add({"write", name,
                  Bytes(entries[i].Size) + ", a file of its own, not the file of " +
                      report.Member(before_here),
                  0, there.name, entries[i].Size});
    }
  }
}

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
  std::vector<MemberForecast> forecasts;
  const platform::Code code = archive::ForecastRun(opened.Archive(), folder, forecasts);
  if (code != platform::kSuccess) {
    Problem(*folder, FailureText(code));
    return kTrouble;
  }
  Tally tally;
  {
    Report report(opened.Entries(), json);
    tally = Here(opened.Entries(), forecasts, report);
    for (const System& system : archive::kSystems) {
      if (&system != &archive::ThisSystem()) Elsewhere(opened.Entries(), forecasts, system, report);
    }
  }
  const bool replace_ok = options.Has("--replace-ok");
  const int status = tally.Whole(opened.Entries().Count(), replace_ok) ? kSuccess : kProblem;
  Summary(tally, json, status);
  return status;
}

}  // namespace zrq
