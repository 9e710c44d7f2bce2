// What a run of unzrq would do with an archive, the core's lines (archive/check_lines.h)
// as text or JSON. One pass: each member's line is written as the run passes it, and the
// other system's are held aside until the run's own are all out.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/check_lines.h"
#include "archive/failure_text.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/json_text.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// Twenty digits hold the largest 64-bit number, 18446744073709551615. to_chars writes no ending 0
// byte, so the pointer it returns marks where the digits stop.
void AppendNumber(std::string& to, std::uint64_t number) {
  char digits[20];
  to.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

std::string Code(platform::Code code) {
  return " (code " + std::to_string(code) + ")";
}

// The lines, the run's own written out as they come, the other system's held aside.
class Report final : public archive::CheckLines {
 public:
  explicit Report(bool json) : json_(json) {}

  // Writes what is left of the run's own lines, then all that was held aside, in pieces: 70000
  // bytes go as 32768, 32768 and 4464. Output that must follow the lines has to wait until this
  // object is gone.
  ~Report() {
    Out(here_);
    for (std::size_t at = 0; at < aside_.size(); at += kChunk) {
      Out(std::string_view(aside_).substr(at, kChunk));
    }
  }

  void Add(const archive::CheckLine& line) override {
    // A line with a system set belongs to the other system and waits in aside_; one without is the
    // run's own.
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
    // Tested after a whole line is added, so here_ may pass kChunk by part of a line but no line
    // is split between two buffers. Only here_ is emptied during the run; aside_ grows with the
    // number of the other system's lines until the destructor.
    if (here_.size() >= kChunk) {
      Out(here_);
      here_.clear();
    }
  }

 private:
  static constexpr std::size_t kChunk = 32768;

  // Builds one object per line. The name is given both as JSON text and as hex, so its bytes can
  // be had exactly. The action and system strings go in without escaping, so they must hold no
  // quote, backslash or control character.
  static void AddJson(std::string& text, const archive::CheckLine& line) {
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
    // Three forms share the key: null, the string "there", or a number for a member. Member
    // indexes count from 0 and are told from 1, so index 4 appears as 5.
    switch (line.replaces.kind) {
      case archive::Replaces::kNothing:
        text.append("null");
        break;
      case archive::Replaces::kThere:
        text.append("\"there\"");
        break;
      case archive::Replaces::kMember:
        text.append(std::to_string(line.replaces.member + 1));
        break;
    }
    text.append(",\"outside\":").append(line.outside ? "true" : "false");
    if (line.system) text.append(",\"system\":\"").append(line.system).append("\"");
    text.append("}\n");
  }

  bool json_;
  std::string here_;
  std::string aside_;
};

// Prints the closing totals after the member lines. The JSON form gives every count, zeros
// included, while the text form leaves out the last three counts when they are 0. The stop index
// is told from 1, and its "null" spelling reaches only the JSON form, as the text names a stop
// only when there is one.
void Summary(const archive::CheckTally& tally, bool json, int status) {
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
  // Refused here because Check hands an empty string on for --here; an empty operand would
  // otherwise be taken for that option.
  if (folder.empty()) {
    UsageProblem("check", "the folder operand is empty");
    return false;
  }
  return IsFolderOperand(folder);
}

}  // namespace

int Check(const Options& options) {
  // Three cases reach CheckRun: no value when no folder is named, an empty string for --here, and
  // otherwise the operand, once IsFolder has accepted it.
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
  // With a cut directory the run is not walked at all: one summary with zero counts, or one stop
  // line, is the whole output. The JSON keys are spelled out here apart from Summary, so a key
  // added there needs adding here too.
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
  archive::CheckTally tally;
  {
    // The block ends the report's life before Summary is called. Without it the held lines would
    // come out after the summary, when Check returns.
    Report report(json);
    const platform::Code code =
        archive::CheckRun(opened.Archive(), folder, TextIsUtf8(), report, tally);
    if (code != platform::kSuccess) {
      Problem(*folder, archive::FailureText(code));
      return kTrouble;
    }
  }
  const bool replace_ok = options.Has("--replace-ok");
  // The tally is measured against the number of members in the directory, and replace_ok goes into
  // the same test, so the status in the summary and the exit status are one value.
  const int status = tally.Whole(opened.Entries().Count(), replace_ok) ? kSuccess : kProblem;
  Summary(tally, json, status);
  return status;
}

}  // namespace zrq
