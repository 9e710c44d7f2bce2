#include "zrq/create_copy.h"

#include <algorithm>

#include "zrq/console.h"
#include "zrq/failure_text.h"

namespace zrq {
namespace {

bool Refused(const std::string& name, const std::string& why) {
  Problem(name, why);
  return false;
}

// Why a file could not be opened, in the words of what it is.
std::string OpenRefusal(const std::string& name, platform::Code code) {
  platform::PathKind kind = platform::PathKind::kMissing;
  if (platform::StatusOf(name, true, kind) == platform::kSuccess) {
    if (kind == platform::PathKind::kFolder) return "a folder (-r takes what it holds)";
    if (kind == platform::PathKind::kOther) return "not a regular file";
  }
  return FailureText(code);
}

}  // namespace

MemberCopier::MemberCopier(std::vector<platform::FileIdentity> not_members)
    : not_members_(std::move(not_members)) {}

bool MemberCopier::Copy(const std::string& name, archive::ArchiveWriter& writer,
                        Progress& progress) {
  platform::File in;
  platform::FileIdentity identity;
  std::uint64_t size = 0;
  const platform::Code code = platform::OpenInput(name, in, identity, size);
  if (code != platform::kSuccess) return Refused(name, OpenRefusal(name, code));
  const bool copied = CopyOpen(name, in, identity, size, writer, progress);
  platform::Close(in);
  return copied;
}

bool MemberCopier::CopyOpen(const std::string& name, platform::File in,
                            const platform::FileIdentity& identity, std::uint64_t size,
                            archive::ArchiveWriter& writer, Progress& progress) {
  if (std::find(not_members_.begin(), not_members_.end(), identity) != not_members_.end()) {
    return Refused(name, "the archive itself cannot be a member");
  }
  if (size > UINT32_MAX) return Refused(name, "4 GiB or more, more than a member can hold");
  if (!writer.Takes(size)) {
    return Refused(name,
                   "the archive would pass 4 GiB before this member, past its 32-bit offsets");
  }
  std::uint64_t left = size;
  // Asking one byte more than is left shows a file that grows; a plain file's read falls
  // short only at its end.
  for (;;) {
    const std::span<char> room = writer.Room();
    const std::size_t asked =
        static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, room.size()));
    std::size_t done = 0;
    const platform::Code code = platform::Read(in, room.data(), asked, done);
    if (code != platform::kSuccess) return Refused(name, FailureText(code));
    if (done > left) return Refused(name, "it grew while it was read");
    writer.Put(done);
    left -= done;
    progress.AddBytes(done);
    if (done < asked) break;
  }
  if (left != 0) return Refused(name, "it shrank while it was read");
  writer.EndMember();
  return true;
}

}  // namespace zrq
