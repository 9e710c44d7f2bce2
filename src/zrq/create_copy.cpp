#include "zrq/create_copy.h"

#include <algorithm>

#include "archive/input_copy.h"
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

MemberCopier::MemberCopier(std::vector<platform::FileIdentity> not_members,
                           std::optional<platform::FileIdentity> passed_over)
    : not_members_(std::move(not_members)), passed_over_(passed_over) {}

MemberCopier::Looked MemberCopier::Look(const std::string& name, bool in_a_folder,
                                        std::uint64_t& size) const {
  platform::FileIdentity identity;
  const platform::Code code = platform::LookAtInput(name, identity, size);
  if (code != platform::kSuccess) {
    Refused(name, OpenRefusal(name, code));
    return kRefused;
  }
  // As tar does: the archive met in a folder being packed is left out, named outright
  // it is refused.
  if (in_a_folder && passed_over_ == identity) {
    Problem(name, "the archive itself, passed over");
    return kPassedOver;
  }
  if (std::find(not_members_.begin(), not_members_.end(), identity) != not_members_.end()) {
    Refused(name, "the archive itself cannot be a member");
    return kRefused;
  }
  if (size > UINT32_MAX) {
    Refused(name, "4 GiB or more, more than a member can hold");
    return kRefused;
  }
  return kMember;
}

bool MemberCopier::Copy(std::size_t index, archive::ArchiveWriter& writer,
                        Progress& progress) const {
  const std::string name(writer.Name(index));
  platform::File in;
  platform::FileIdentity identity;
  std::uint64_t size = 0;
  const platform::Code code = platform::OpenInput(name, in, identity, size);
  if (code != platform::kSuccess) return Refused(name, OpenRefusal(name, code));
  const archive::InputCopied copied = archive::CopyInput(in, writer.Size(index), writer, &progress);
  std::string problem;
  switch (copied.result) {
    case archive::InputCopied::kCopied:
      break;
    case archive::InputCopied::kReadFailed:
      problem = FailureText(copied.code);
      break;
    case archive::InputCopied::kGrew:
      problem = "it grew while it was read";
      break;
    case archive::InputCopied::kShrank:
      problem = "it shrank while it was read";
      break;
  }
  platform::Close(in);
  return problem.empty() || Refused(name, problem);
}

InputsLooked LookAtInputs(const std::vector<std::string>& names,
                          const std::vector<bool>& in_a_folder, const MemberCopier& copier,
                          archive::ArchiveWriter& writer, bool skip_refused,
                          std::vector<std::uint64_t> sizes) {
  bool all_taken = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::uint64_t size = 0;
    switch (copier.Look(names[i], in_a_folder[i], size)) {
      case MemberCopier::kRefused:
        all_taken = false;
        break;
      case MemberCopier::kPassedOver:
        break;
      case MemberCopier::kMember:
        if (!writer.AddName(names[i])) {
          all_taken = Refused(names[i], "the directory would pass 4 GiB");
        } else {
          sizes.push_back(size);
        }
        break;
    }
  }
  if (!all_taken && !skip_refused) return InputsLooked::kNone;
  // Once one member starts past 4 GiB, so do all after it.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!writer.Takes(sizes[i])) {
      Refused(std::string(writer.Name(i)),
              "the archive would pass 4 GiB before this member, past its 32-bit offsets");
      return InputsLooked::kNone;
    }
    writer.AddSize(sizes[i]);
  }
  return all_taken ? InputsLooked::kAll : InputsLooked::kSome;
}

}  // namespace zrq
