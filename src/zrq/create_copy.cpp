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

bool MemberCopier::Look(const std::string& name, std::uint64_t& size) const {
  platform::File in;
  platform::FileIdentity identity;
  const platform::Code code = platform::OpenInput(name, in, identity, size);
  if (code != platform::kSuccess) return Refused(name, OpenRefusal(name, code));
  platform::Close(in);
  if (std::find(not_members_.begin(), not_members_.end(), identity) != not_members_.end()) {
    return Refused(name, "the archive itself cannot be a member");
  }
  if (size > UINT32_MAX) return Refused(name, "4 GiB or more, more than a member can hold");
  return true;
}

bool MemberCopier::Copy(std::size_t index, archive::ArchiveWriter& writer,
                        Progress& progress) const {
  const std::string name(writer.Name(index));
  platform::File in;
  platform::FileIdentity identity;
  std::uint64_t size = 0;
  const platform::Code code = platform::OpenInput(name, in, identity, size);
  if (code != platform::kSuccess) return Refused(name, OpenRefusal(name, code));
  std::string problem;
  std::uint64_t left = writer.Size(index);
  // Asking one byte more than is left shows a file that grows; a plain file's read falls
  // short only at its end.
  for (;;) {
    const std::span<char> room = writer.Room();
    const std::size_t asked =
        static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, room.size()));
    std::size_t done = 0;
    const platform::Code read = platform::Read(in, room.data(), asked, done);
    if (read != platform::kSuccess) {
      problem = FailureText(read);
      break;
    }
    if (done > left) {
      problem = "it grew while it was read";
      break;
    }
    writer.Put(done);
    left -= done;
    progress.AddBytes(done);
    if (done < asked) {
      if (left != 0) problem = "it shrank while it was read";
      break;
    }
  }
  platform::Close(in);
  return problem.empty() || Refused(name, problem);
}

}  // namespace zrq
