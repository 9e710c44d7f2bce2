/*
 * Decides which files can be members and moves their bytes into the archive writer, in one of two
 * ways. LookAtInputs judges every file and tells the writer the names and sizes first;
 * MemberCopier::Copy then reads each member in turn, from the handle held since the look or by
 * opening the file again. CopyInputsOnce reads each file as soon as it is judged and tells the
 * sizes at the end. Both ways rely on Judge for the verdict and on TellSizes for the offsets, and
 * TellSizes needs its list of sizes to match the writer's members one for one.
 */
#include "zrq/create_copy.h"

#include <algorithm>

#include "archive/failure_text.h"
#include "archive/input_copy.h"
#include "support/in_out_error.h"
#include "zrq/console.h"

namespace zrq {
namespace {

bool Refused(const std::string& name, const std::string& why) {
  Problem(name, why);
  return false;
}

// Why a file could not be opened, in the words of what it is.
std::string OpenRefusal(const std::string& name, platform::Code code) {
  // Asked only once opening has failed; if this fails too, or finds a plain file, the code's own
  // text stands.
  platform::PathKind kind = platform::PathKind::kMissing;
  if (platform::StatusOf(name, true, kind) == platform::kSuccess) {
    if (kind == platform::PathKind::kFolder) return "a folder (-r takes what it holds)";
    if (kind == platform::PathKind::kOther) return "not a regular file";
  }
  return archive::FailureText(code);
}

std::string FaultText(const archive::InputFault& fault) {
  switch (fault.kind) {
    case archive::InputFault::kGrew:
      return "it grew while it was read";
    case archive::InputFault::kShrank:
      return "it shrank while it was read";
    default:
      return archive::FailureText(fault.code);
  }
}

// Tells `writer` the sizes of its members whose size is still untold, in order; false
// after telling the first that would start past 4 GiB, as do all after it.
bool TellSizes(const std::vector<std::uint64_t>& sizes, archive::ArchiveWriter& writer) {
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // A member starts after the data of those before it, so each size is told before the next is
    // asked about. On failure, this size and those after it stay untold.
    if (!writer.Takes(sizes[i])) {
      return Refused(std::string(writer.Name(i)),
                     "the archive would pass 4 GiB before this member, past its 32-bit offsets");
    }
    writer.AddSize(sizes[i]);
  }
  return true;
}

}  // namespace

MemberCopier::MemberCopier(std::vector<platform::FileIdentity> not_members,
                           std::optional<platform::FileIdentity> passed_over)
    : not_members_(std::move(not_members)), passed_over_(passed_over) {}

MemberCopier::~MemberCopier() {
  // Copy takes out the handles it uses, so those still open here belong to members never read, as
  // when a run stops early.
  for (const platform::File in : held_) {
    if (in.IsOpen()) platform::Close(in);
  }
}

MemberCopier::Looked MemberCopier::Look(const std::string& name, bool in_a_folder,
                                        std::uint64_t& size) const {
  platform::FileIdentity identity;
  const platform::Code code = platform::LookAtInput(name, identity, size);
  if (code != platform::kSuccess) {
    Refused(name, OpenRefusal(name, code));
    return kRefused;
  }
  return Judge(name, in_a_folder, identity, size);
}

MemberCopier::Looked MemberCopier::Open(const std::string& name, bool in_a_folder,
                                        platform::File& in, std::uint64_t& size) const {
  OpenedAhead::Opened opened;
  opened.code = platform::OpenInput(name, opened.in, opened.identity, opened.size);
  const Looked looked = Opened(name, in_a_folder, opened);
  in = opened.in;
  size = opened.size;
  return looked;
}

MemberCopier::Looked MemberCopier::Opened(const std::string& name, bool in_a_folder,
                                          OpenedAhead::Opened& opened) const {
  if (opened.code != platform::kSuccess) {
    Refused(name, OpenRefusal(name, opened.code));
    return kRefused;
  }
  const Looked looked = Judge(name, in_a_folder, opened.identity, opened.size);
  if (looked != kMember) {
    platform::Close(opened.in);
    // Reset as well as closed, so that a caller testing IsOpen does not close the handle a second
    // time.
    opened.in = platform::File();
  }
  return looked;
}

MemberCopier::Looked MemberCopier::Judge(const std::string& name, bool in_a_folder,
                                         const platform::FileIdentity& identity,
                                         std::uint64_t size) const {
  // As tar does: the archive met in a folder being packed is left out, named outright
  // it is refused.
  if (in_a_folder && passed_over_ == identity) {
    Problem(name, "the archive itself, passed over");
    return kPassedOver;
  }
  // An empty passed_over_ equals no identity, so when the archive goes to standard output, a
  // folder's entry for that same file is refused here, not passed over.
  if (std::find(not_members_.begin(), not_members_.end(), identity) != not_members_.end()) {
    Refused(name, "the archive itself cannot be a member");
    return kRefused;
  }
  // A size of 4294967295 still fits in 32 bits; one byte more is refused.
  if (size > UINT32_MAX) {
    Refused(name, "4 GiB or more, more than a member can hold");
    return kRefused;
  }
  return kMember;
}

void MemberCopier::Hold(std::size_t index, platform::File in) {
  // Indexes may skip members that have no held file. The gaps are filled with File values that are
  // not open, which Copy takes as the sign to open by name.
  if (held_.size() <= index) held_.resize(index + 1);
  held_[index] = in;
}

bool MemberCopier::Copy(std::size_t index, archive::ArchiveWriter& writer, Progress& progress) {
  const std::string name(writer.Name(index));
  platform::File in;
  // Taken out of held_, so that this method alone closes it and the destructor does not do so
  // again.
  if (index < held_.size()) std::swap(in, held_[index]);
  if (!in.IsOpen()) {
    platform::FileIdentity identity;
    std::uint64_t size = 0;
    const platform::Code code = platform::OpenInput(name, in, identity, size);
    if (code != platform::kSuccess) return Refused(name, OpenRefusal(name, code));
  }
  // The size is the one already told to the writer, not the file's present one, so a file that
  // changed length since the look comes back as a fault.
  const archive::InputFault fault = archive::CopyInput(in, writer.Size(index), writer, &progress);
  platform::Close(in);
  return fault.kind == archive::InputFault::kNone || Refused(name, FaultText(fault));
}

InputsLooked LookAtInputs(const std::vector<std::string>& names,
                          const std::vector<bool>& in_a_folder, MemberCopier& copier,
                          archive::ArchiveWriter& writer, bool skip_refused,
                          std::vector<std::uint64_t> sizes) {
  bool all_taken = true;
  std::size_t to_hold = platform::InputsToHold();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::uint64_t size = 0;
    platform::File in;
    const MemberCopier::Looked looked = to_hold != 0
                                            ? copier.Open(names[i], in_a_folder[i], in, size)
                                            : copier.Look(names[i], in_a_folder[i], size);
    switch (looked) {
      case MemberCopier::kRefused:
        all_taken = false;
        break;
      case MemberCopier::kPassedOver:
        break;
      case MemberCopier::kMember:
        if (!writer.AddName(names[i])) {
          all_taken = Refused(names[i], "the directory would pass 4 GiB");
          if (in.IsOpen()) platform::Close(in);
        } else {
          sizes.push_back(size);
          // The writer's count, not i, gives the index: refused files and members the writer held
          // before set the two apart.
          if (in.IsOpen()) copier.Hold(writer.Count() - 1, in);
          to_hold -= in.IsOpen();
        }
        break;
    }
  }
  if (!all_taken && !skip_refused) return InputsLooked::kNone;
  // A member past the offsets leaves nothing to be written, even with skip_refused.
  return TellSizes(sizes, writer) ? all_taken ? InputsLooked::kAll : InputsLooked::kSome
                                  : InputsLooked::kNone;
}

InputsLooked CopyInputsOnce(const std::vector<std::string>& names,
                            const std::vector<bool>& in_a_folder, const MemberCopier& copier,
                            archive::ArchiveWriter& writer, bool skip_refused) {
  bool all_taken = true;
  std::vector<bool> left_out(names.size());
  std::vector<std::uint64_t> sizes;
  // Once one of these is had, or the run is to write nothing, no more data goes out, but
  // every file is still looked at, for the refusals that come first.
  std::optional<std::size_t> unread;  // the first file not read whole
  archive::InputFault fault;
  std::optional<support::EInOutError> failed;
  OpenedAhead ahead(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    OpenedAhead::Opened opened = ahead.Take();
    const MemberCopier::Looked looked = copier.Opened(names[i], in_a_folder[i], opened);
    const std::uint64_t size = opened.size;
    if (looked != MemberCopier::kMember) {
      left_out[i] = true;
      all_taken = all_taken && looked == MemberCopier::kPassedOver;
      continue;
    }
    // Only members get an entry: with the second of three files refused, sizes[1] belongs to the
    // third.
    sizes.push_back(size);
    if ((all_taken || skip_refused) && !unread && !failed && !writer.PastOffsets()) {
      try {
        fault = archive::CopyInput(opened.in, size, writer, nullptr);
        if (fault.kind != archive::InputFault::kNone) unread = i;
      } catch (const support::EInOutError& error) {
        // Kept rather than let through, since the files still to be looked at may have refusals to
        // tell first.
        failed = error;
      }
    }
    ahead.Close(opened.in);
  }
  if (!all_taken && !skip_refused) return InputsLooked::kNone;
  // The writer has held every name from the start. Dropping those left out makes its members match
  // sizes, which TellSizes walks by index, so this must come first.
  writer.LeaveOut(left_out);
  if (!TellSizes(sizes, writer)) return InputsLooked::kNone;
  if (unread) {
    Refused(names[*unread], FaultText(fault));
    return InputsLooked::kNone;
  }
  if (failed) throw *failed;
  return all_taken ? InputsLooked::kAll : InputsLooked::kSome;
}

}  // namespace zrq
