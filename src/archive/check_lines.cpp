/*
 * Turns the forecast of a run into lines of text and a tally. ForecastRun calls Told for the
 * members in archive order; Here makes this system's line and counts it, then Elsewhere compares
 * the member's name under both systems' rules and adds a line only where the outcome differs. Rest
 * does the second half for the members after a stop. Both halves depend on that order, since each
 * member is compared with the ones put into keys_ and last_ before it.
 */
#include "archive/check_lines.h"

#include <charconv>

#include "archive/failure_text.h"
#include "archive/forecast.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
#include "archive/shown_name.h"
#include "support/in_out_error.h"

namespace archive {
namespace {

constexpr std::size_t kNone = SIZE_MAX;

void AppendNumber(std::string& to, std::uint64_t number) {
  // Twenty digits hold the largest 64-bit number, 18446744073709551615, so to_chars cannot run out
  // of room and its result needs no test.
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

bool EndsInNoFile(std::string_view name) {
  MemberPath path;
  Describe(name, ThisSystem(), path);
  return path.ends_in_no_file;
}

// What the member's file replaces, and the counts that this adds to.
Replaces Counted(const MemberForecast& forecast, CheckTally& tally) {
  // An earlier member's file goes before a file that was there, so one member adds to one of the
  // two counts at most.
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

std::string StopReason(const TZRQEntry& entry, const MemberForecast& forecast,
                       const EntryList& entries, bool utf8) {
  // The cases go from the most telling to the plain text of the code, and the first that fits
  // wins. Here, a size of 100000 with 70000 there and 65536 kept reads "30000 of 100000 bytes
  // missing, its file keeps 65536 bytes".
  if (forecast.code == support::kReadPastEnd) {
    return "its data is cut short: " + std::to_string(entry.Size - forecast.there) + " of " +
           Bytes(entry.Size) + " missing, its file keeps " + Bytes(forecast.kept);
  }
  // In a stop that is not a cut, `member` is the one whose file blocks a folder, not one that is
  // replaced.
  if (forecast.member) {
    return "the file of " + MemberCalled(entries, utf8, *forecast.member) +
           " stands where a folder is needed";
  }
  if (forecast.code == platform::kSharingViolation && forecast.archive_itself) {
    return "it is the archive itself, which stays open";
  }
  // Tested before what was found at the path, so that a name which can never be a file is blamed
  // rather than the folder it may lead to.
  if (forecast.code == platform::kAccessDenied && EndsInNoFile(entry.Name))
    return "the name ends in a separator or a '.' part, so no file has it";
  if (forecast.found == platform::Found::kFolder) return "a folder of this name is in the way";
  if (forecast.found == platform::Found::kOther) {
    return "a file of this name that is not plain is in the way";
  }
  return FailureText(forecast.code);
}

// Into `reason`, which each line uses again.
void WriteReason(const TZRQEntry& entry, const MemberForecast& forecast, const EntryList& entries,
                 bool utf8, std::string& reason) {
  // The parts follow in a fixed order, as in "5 bytes, replacing the file there, through a link
  // that leads outside the folder".
  reason.clear();
  AppendBytes(reason, entry.Size);
  if (forecast.to_standard_output) reason.append(" to standard output");
  if (forecast.member)
    reason.append(", replacing the file of " + MemberCalled(entries, utf8, *forecast.member));
  if (forecast.replaces_file_there) reason.append(", replacing the file there");
  if (forecast.outside) reason.append(", through a link that leads outside the folder");
  if (forecast.other_names) reason.append(", a file with other names, which take its bytes too");
}

// The run told member by member, and what the other system's name rules change, member
// by member, whatever the folder: the name's one walk tells both systems' verdicts and keys.
class Forecaster final : public ForecastTold {
 public:
  Forecaster(const EntryList& entries, bool utf8, CheckLines& lines)
      : entries_(entries),
        utf8_(utf8),
        lines_(lines),
        here_(ThisSystemAt()),
        keys_{MemberKeys(entries), MemberKeys(entries)} {}

  void Told(std::size_t index, const MemberForecast& forecast, const NameOnEach& name) override {
    Here(index, forecast);
    Elsewhere(index, &forecast, name);
    // Rest starts here, so no member is put into keys_ twice or left out.
    told_ = index + 1;
  }

  // The members the run does not reach, which only the other system's rules tell of.
  void Rest() {
    NameOnEach name;
    for (std::size_t i = told_; i < entries_.Count(); ++i) {
      ReadOnEach(entries_[i].Name, name);
      Elsewhere(i, nullptr, name);
    }
  }

  const CheckTally& Counts() const { return tally_; }

 private:
  void Here(std::size_t i, const MemberForecast& forecast) {
    const TZRQEntry& entry = entries_[i];
    switch (forecast.action) {
      // No line and no count: the tally covers only what the run does.
      case MemberForecast::kNotReached:
        return;
      case MemberForecast::kSkip:
        ++tally_.skipped;
        lines_.Add({i, "skip", entry.Name, SkipReason(entry.Name, forecast.skip, kSystems[here_]),
                    platform::kSuccess, nullptr, entry.Size});
        return;
      case MemberForecast::kStop: {
        // A stopped member is not added to `written`, so Whole is false for any run that stops.
        tally_.stop = i;
        // A member cut short still makes its file, replacing what was there.
        const bool made = forecast.code == support::kReadPastEnd;
        // Counted would take the member that blocks a folder for a replaced one, so it is asked
        // only when the stop still makes a file.
        const Replaces replaces = made ? Counted(forecast, tally_) : Replaces{};
        std::string reason = StopReason(entry, forecast, entries_, utf8_);
        if (made && forecast.outside) {
          ++tally_.outside;
          reason.append(", through a link that leads outside the folder");
        }
        lines_.Add({i, "stop", entry.Name, reason, forecast.code, nullptr, entry.Size, replaces,
                    made && forecast.outside});
        return;
      }
      case MemberForecast::kWrite: {
        ++tally_.written;
        if (forecast.outside) ++tally_.outside;
        if (forecast.other_names) ++tally_.other_names;
        const Replaces replaces = Counted(forecast, tally_);
        WriteReason(entry, forecast, entries_, utf8_, reason_);
        lines_.Add({i, "write", entry.Name, reason_, platform::kSuccess, nullptr, entry.Size,
                    replaces, forecast.outside});
        return;
      }
    }
  }

  // The member before `i`, called `name`, whose file it replaces on system `s`, if any, among
  // those not skipped there: the last earlier one whose name the system's files read alike.
  std::size_t Earlier(std::size_t s, std::size_t i, std::string_view name, std::string_view key,
                      bool skipped) {
    // A skipped member is put in too, with an empty key, because last_ is asked by the member's
    // place and the places in keys_ must stay in step with the archive.
    keys_[s].Put(name, skipped ? std::string_view() : key);
    // A member with an empty name or one skipped on this system makes no file there, so it neither
    // replaces one nor becomes the earlier member of a later one.
    return name.empty() || skipped ? kNone : last_[s].Put(i);
  }

  // What the other system's rules change for member `i`, whose name reads as `read`;
  // `forecast`: the run's, where it reached the member.
  void Elsewhere(std::size_t i, const MemberForecast* forecast, const NameOnEach& read) {
    // Works only while kSystems holds exactly two systems, at 0 and 1.
    const std::size_t there_at = 1 - here_;
    const System& there = kSystems[there_at];
    const TZRQEntry& entry = entries_[i];
    const std::string_view name = entry.Name;
    const std::uint32_t size = entry.Size;
    const bool skipped_there = read.check[there_at] != NameCheck::kWritable;
    // Where the run reached the member, its own verdict counts; past the stop only the name check
    // is left to go by.
    const bool skipped_here = forecast != nullptr ? forecast->action == MemberForecast::kSkip
                                                  : read.check[here_] != NameCheck::kWritable;
    // Both calls come before the early return below, since each also records this member for the
    // later ones.
    const std::size_t before_there = Earlier(there_at, i, name, read.key[there_at], skipped_there);
    const std::size_t before_here = Earlier(here_, i, name, read.key[here_], skipped_here);
    if (skipped_there) {
      if (!skipped_here) {
        lines_.Add(
            {i, "skip", name, SkipReason(name, read.check[there_at], there), 0, there.name, size});
      }
      return;
    }
    // Refused here but written there. A line about the file it replaces there may still follow, so
    // a member can get two lines.
    if (skipped_here) {
      reason_.clear();
      AppendBytes(reason_, size);
      lines_.Add({i, "write", name, reason_, 0, there.name, size});
    }
    // If members 0 and 1 have different names that read alike there but not here, member 1 gets 0
    // for before_there and kNone for before_here, and this line. An identical name is left out,
    // being no matter of the system's rules.
    if (before_there != kNone && entries_[before_there].Name != name &&
        before_there != before_here) {
      lines_.Add({i, "write", name,
                  "replacing the file of " + MemberCalled(entries_, utf8_, before_there) +
                      ", the same name to " + there.name,
                  0, there.name, size, Replaces{Replaces::kMember, before_there}});
    } else if (before_here != kNone && before_here != before_there) {
      // The reverse: alike here, apart there. With names x, y, x that only this system reads
      // alike, the third member has before_here 1 and before_there 0, so it is told that it does
      // not take the file of y. The joined text is a temporary that lives until Add returns, so
      // Add must copy what it keeps.
      lines_.Add({i, "write", name,
                  Bytes(size) + ", a file of its own, not the file of " +
                      MemberCalled(entries_, utf8_, before_here),
                  0, there.name, size});
    }
  }

  const EntryList& entries_;
  const bool utf8_;
  CheckLines& lines_;
  const std::size_t here_;  // this system's place in kSystems
  CheckTally tally_;
  std::size_t told_ = 0;
  std::string reason_;
  MemberKeys keys_[2];
  // Built from keys_ and entries_, so it must stay declared after both: members are initialized in
  // the order of their declaration.
  LastByKey<MemberKeys> last_[2] = {{keys_[0], entries_.Count()}, {keys_[1], entries_.Count()}};
};

}  // namespace

platform::Code CheckRun(Archive& archive, const std::optional<std::string>& folder, bool utf8,
                        CheckLines& lines, CheckTally& tally) {
  Forecaster forecaster(archive.Entries(), utf8, lines);
  const platform::Code code = ForecastRun(archive, folder, forecaster);
  // On failure `tally` is left as the caller passed it, and the members are not told by the other
  // system's rules either.
  if (code != platform::kSuccess) return code;
  // Adds lines but changes no count, since Elsewhere leaves the tally alone.
  forecaster.Rest();
  tally = forecaster.Counts();
  return platform::kSuccess;
}

}  // namespace archive
