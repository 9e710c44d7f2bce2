/*
 * Prints an archive's directory, one line or one JSON object per entry, in entry order. List opens
 * the archive, reads what was asked for, selects, then gathers the lines in one string that it
 * hands to Out in pieces. Trouble before the listing ends the command at once; a name not found or
 * a cut directory changes only the exit code, after the entries are out.
 */
#include <charconv>
#include <string>
#include <vector>

#include "zrq/archive_reading.h"
#include "zrq/commands.h"
#include "zrq/console.h"
#include "zrq/driver.h"
#include "zrq/json_text.h"
#include "zrq/member_selection.h"
#include "zrq/options.h"
#include "zrq/shown_name.h"

namespace zrq {
namespace {

void AppendNumber(std::string& to, std::uint32_t number, std::size_t width = 0) {
  // Ten digits hold the largest value, 4294967295; to_chars writes no terminator, so the length
  // comes from its end pointer.
  char digits[10];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) to.append(width - length, ' ');
  to.append(digits, length);
}

// "SIZE OFFSET NAME", each number right-aligned in the ten columns the largest takes.
void AppendLine(std::string& to, const archive::TZRQEntry& entry) {
  AppendNumber(to, entry.Size, 10);
  to.push_back(' ');
  AppendNumber(to, entry.Offset, 10);
  to.push_back(' ');
  AppendShown(to, entry.Name);
  to.push_back('\n');
}

void AppendJson(std::string& to, const archive::TZRQEntry& entry) {
  to.append("{\"name\":");
  AppendJsonText(to, entry.Name);
  to.append(",\"size\":");
  AppendNumber(to, entry.Size);
  to.append(",\"offset\":");
  AppendNumber(to, entry.Offset);
  to.append(",\"name_hex\":");
  AppendJsonHex(to, entry.Name);
  to.append("}\n");
}

}  // namespace

int List(const Options& options) {
  OpenedArchive archive;
  if (!archive.Open(options.operands[0])) return kTrouble;
  MemberRequest request;
  if (!ReadMemberRequest(options, 1, request)) return kTrouble;
  const bool json = options.Has("--json");
  const archive::EntryList& entries = archive.Entries();
  bool all_found = true;
  std::vector<bool> selected;
  // Without operands nothing is asked of the names, and nothing costs a byte per member.
  const bool choose = !request.operands.empty() || !request.excluded.empty();
  if (choose) selected = SelectMembers(entries, request, Shown(archive.Path()), all_found);
  std::string lines;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    // When nothing was asked, selected stays empty, so choose must be tested before it is indexed.
    if (choose && !selected[i]) continue;
    json ? AppendJson(lines, entries[i]) : AppendLine(lines, entries[i]);
    // Keeps memory bounded for long listings; the text may pass the mark by one entry's line.
    if (lines.size() >= 32768) {
      Out(lines);
      lines.clear();
    }
  }
  Out(lines);
  // A cut directory gives kProblem even when all operands were found.
  if (!archive.DirectoryCutAt()) return all_found ? kSuccess : kProblem;
  Problem(archive.Path(), DirectoryCutText(archive));
  return kProblem;
}

}  // namespace zrq
