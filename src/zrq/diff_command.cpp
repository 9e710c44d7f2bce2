// zrq diff: each member beside the file its name reaches in a folder, byte for byte, as
// zrq extract would write it there: what differs, is missing, or is no plain file.
#include <algorithm>
#include <string>
#include <vector>

#include "archive/disk_writer.h"
#include "archive/failure_text.h"
#include "archive/last_by_key.h"
#include "archive/names.h"
#include "support/in_out_error.h"
#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/member_selection.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

// Holds one writer and one read buffer for all members, so a run compares them one after another.
// Open must succeed before Agrees is called. Agrees settles everything that needs no data from
// what Look finds, and only a plain file goes on to Compare. When either returns false, `why`
// holds the text for that member; on true, `why` may still hold an earlier member's text.
class Comparer {
 public:
  Comparer(OpenedArchive& opened, const std::string& folder)
      : opened_(opened), folder_(folder), writer_(opened.Archive(), archive::Existing::kStop) {}

  platform::Code Open() { return writer_.Open(folder_); }

  // Whether the member agrees with its file; the line that tells how not, if it does not.
  bool Agrees(const archive::TZRQEntry& entry, std::string& why) {
    const archive::Obstacle there = writer_.Look(entry.Name);
    if (there.kind == archive::Obstacle::kUnsafeName ||
        there.kind == archive::Obstacle::kLongName ||
        there.kind == archive::Obstacle::kNoFileName) {
      why = "names no file that zrq extract writes";
      return false;
    }
    if (there.kind == archive::Obstacle::kNone) {
      why = "missing";
      return false;
    }
    if (there.kind == archive::Obstacle::kFailure) {
      why = archive::FailureText(there.code);
      return false;
    }
    if (there.kind != archive::Obstacle::kFile) {
      why = "not a plain file there";
      return false;
    }
    return Compare(entry, why);
  }

 private:
  // Compares sizes first, so a member whose size differs is reported without reading its data.
  // With equal sizes the member is streamed from the archive and each piece is checked against the
  // same number of bytes read from the file.
  bool Compare(const archive::TZRQEntry& entry, std::string& why) {
    platform::File file;
    std::uint64_t size = 0;
    platform::Code code = writer_.OpenToRead(entry.Name, file);
    if (code == platform::kSuccess) {
      code = platform::Size(file, size);
      // The return below does not close the file, so a file whose size cannot be had is closed
      // here.
      if (code != platform::kSuccess) platform::Close(file);
    }
    if (code != platform::kSuccess) {
      why = archive::FailureText(code);
      return false;
    }
    bool same = size == entry.Size;
    if (!same) {
      why = "differs: its file holds " + std::to_string(size) + " bytes, the member " +
            std::to_string(entry.Size);
    }
    std::uint64_t at = 0;
    platform::Code read = platform::kSuccess;
    std::uint64_t got = 0;
    if (same) {
      got = opened_.Archive().ReadMember(entry, [&](const char* data, std::uint32_t length) {
        // The callback has no way to stop ReadMember, so after the first difference or failed read
        // the remaining pieces are passed over; `why` thus names the first difference.
        if (!same || read != platform::kSuccess) return;
        chunk_.resize(length);
        std::size_t done = 0;
        read = platform::Read(file, chunk_.data(), length, done);
        // Only the `done` bytes really read are compared. A file that shrank after its size was
        // taken gives a short read, and the position then falls at its end: with `at` 65536 and
        // 100 equal bytes read, the text says byte 65636, counted from 0.
        const auto first = std::mismatch(data, data + done, chunk_.data()).first - data;
        if (static_cast<std::size_t>(first) != length) {
          same = false;
          why = "differs from byte " + std::to_string(at + static_cast<std::uint64_t>(first));
        }
        at += length;
      });
    }
    platform::Close(file);
    // Checked before `same`, because a failed read can also have set a difference text, which the
    // failure's own text replaces here.
    if (read != platform::kSuccess) {
      why = archive::FailureText(read);
      return false;
    }
    // All bytes that arrived agree, but fewer came than the entry states: with a size of 1000 and
    // 600 received, 400 of 1000 are told as missing.
    if (same && got != entry.Size) {
      why = "cut short in the archive: " + std::to_string(entry.Size - got) + " of " +
            std::to_string(entry.Size) + " bytes missing";
      return false;
    }
    return same;
  }

  OpenedArchive& opened_;
  std::string folder_;
  archive::DiskWriter writer_;
  std::vector<char> chunk_;
};

}  // namespace

// The status only rises: names not found, a cut directory and differing members give kProblem,
// while whatever prevents the comparison returns kTrouble at once.
int Diff(const Options& options) {
  std::string folder;
  if (!ReadFolderOption(options, "diff", folder)) return kTrouble;
  if (!folder.empty() && !IsFolderOperand(folder)) return kTrouble;
  MemberRequest request;
  if (!ReadMemberRequest(options, 1, request)) return kTrouble;
  OpenedArchive opened;
  if (!opened.Open(options.operands[0])) return kTrouble;
  int status = kSuccess;
  // A cut directory does not end the run here, unlike in extract: the entries that could be read
  // are still compared, and the status is at least kProblem.
  if (opened.DirectoryCutAt()) {
    Problem(opened.Path(), DirectoryCutText(opened));
    status = kProblem;
  }
  const archive::EntryList& entries = opened.Entries();
  bool all_found = true;
  const std::vector<bool> selected =
      SelectMembers(entries, request, Shown(opened.Path()), all_found);
  if (!all_found) status = kProblem;
  // Of the members that reach one file, the last is the one a run leaves there.
  const archive::FileKeys keys(entries, archive::ThisSystem());
  archive::LastByKey<archive::FileKeys> last(keys, entries.Count());
  // All members go in, selected or not, in archive order. If members 0 and 2 reach one file,
  // Find(0) gives 2 and member 0 is skipped, even when member 2 was not selected.
  for (std::size_t i = 0; i < entries.Count(); ++i) last.Put(i);
  Comparer comparer(opened, folder);
  const platform::Code code = comparer.Open();
  if (code != platform::kSuccess) {
    Problem(folder.empty() ? "." : folder, archive::FailureText(code));
    return kTrouble;
  }
  std::string lines, why;
  try {
    for (std::size_t i = 0; i < entries.Count(); ++i) {
      // The order of the tests matters: Agrees reads data, so it runs only for members that are
      // selected and last for their file.
      if (!selected[i] || last.Find(i) != i || comparer.Agrees(entries[i], why)) continue;
      lines.append(Shown(entries[i].Name)).append(": ").append(why).append("\n");
      status = std::max(status, kProblem);
    }
  } catch (const support::EInOutError& error) {
    // The differences found before the archive failed are still printed, ahead of the failure.
    Out(lines);
    Problem(opened.Path(), archive::FailureText(error.Code()));
    return kTrouble;
  }
  Out(lines);
  return status;
}

}  // namespace zrq
