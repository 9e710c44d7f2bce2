#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/failure_text.h"
#include "archive/last_by_key.h"
#include "archive/member_patterns.h"
#include "archive/names.h"
#include "platform/platform.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/member_selection.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// Writes what the archive holds of the member to standard output; false, after telling how
// much is missing, when that is not all of it.
bool WriteMember(const archive::TZRQEntry& entry, OpenedArchive& archive, platform::File out) {
  const std::uint64_t written = archive.Archive().CopyMember(entry, out, true, nullptr, true);
  if (written == entry.Size) return true;
  Problem(entry.Name, "cut short: " + std::to_string(entry.Size - written) + " of " +
                          std::to_string(entry.Size) + " bytes missing");
  return false;
}

// The failures that only a write meets: a full disk, a reader gone, a file size limit.
bool OnlyAWriteFails(platform::Code code) {
  return code == support::kDiskFull || code == 109 || code == 112 || code == 223;
}

// Writes the members one operand asks for: the last member of its name, or else each
// member that a folder of that name holds or that it matches as a pattern, the last of
// each file, in archive order.
class Writer {
 public:
  Writer(OpenedArchive& archive, platform::File out, const std::vector<std::string>& excluded)
      : archive_(archive),
        out_(out),
        excluded_(excluded, archive::ThisSystem()),
        entries_(archive.Entries()),
        keys_(entries_, archive::ThisSystem()),
        last_(keys_, entries_.Count()) {
    for (std::size_t i = 0; i < entries_.Count(); ++i) last_.Put(i);
  }

  // kSuccess, kProblem when something asked for is not all written, kTrouble when nothing
  // after it can follow.
  int WriteAskedFor(const std::string& operand) {
    const std::size_t found = last_.Find(keys_.Probe(operand));
    if (found != last_.kNone) {
      return excluded_.Selects(entries_[found].Name) ? kSuccess : Write(entries_[found], operand);
    }
    archive::MemberPatterns pattern({operand}, archive::ThisSystem());
    int status = kSuccess;
    bool any = false;
    for (std::size_t i = 0; i < entries_.Count() && status != kTrouble; ++i) {
      if (last_.Find(i) != i || !pattern.Selects(entries_[i].Name)) continue;
      any = true;
      if (excluded_.Selects(entries_[i].Name)) continue;
      status = std::max(status, Write(entries_[i], std::string(entries_[i].Name)));
    }
    if (any) return status;
    Problem(operand, "not in " + Shown(archive_.Path()));
    return kProblem;
  }

 private:
  int Write(const archive::TZRQEntry& entry, const std::string& name) {
    // Nothing of the stream is read for it: the members after it are still there.
    if (!archive_.Archive().CanCopy(entry)) {
      Problem(name, PassedText(archive_, "asked for", "ask in archive order"));
      return kProblem;
    }
    try {
      return WriteMember(entry, archive_, out_) ? kSuccess : kProblem;
    } catch (const support::EInOutError& error) {
      // A read or a write failed: nothing after it can be trusted to follow in order.
      if (OnlyAWriteFails(error.Code())) {
        OutputProblem(error.Code());
      } else {
        Problem(name, archive::FailureText(error.Code()));
      }
      return kTrouble;
    }
  }

  OpenedArchive& archive_;
  platform::File out_;
  archive::MemberPatterns excluded_;
  const archive::EntryList& entries_;
  // The last member to reach each file, by the name the files go by here: the one whose
  // bytes a run of unzrq leaves in it.
  archive::FileKeys keys_;
  archive::LastByKey<archive::FileKeys> last_;
};

}  // namespace

int Cat(const Options& options) {
  if (options.operands.size() < 2 && !options.Has("-T")) {
    UsageProblem("cat", "too few operands");
    return kTrouble;
  }
  MemberRequest request;
  if (!ReadMemberRequest(options, 1, request)) return kTrouble;
  OpenedArchive archive;
  if (!archive.Open(options.operands[0])) return kTrouble;
  int status = kSuccess;
  if (archive.DirectoryCutAt()) {
    Problem(archive.Path(), DirectoryCutText(archive));
    status = kProblem;
  }
  const platform::File out = platform::StandardOutput();
  if (!out.IsOpen()) {
    OutputProblem(support::kNoStandardOutput);
    return kTrouble;
  }
  Writer writer(archive, out, request.excluded);
  for (const std::string& operand : request.operands) {
    status = std::max(status, writer.WriteAskedFor(operand));
    if (status == kTrouble) return kTrouble;
  }
  return status;
}

}  // namespace zrq
