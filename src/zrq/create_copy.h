// One member's data, from the file it names into the archive being written: looked at
// first, for its size, and read once it is the member's turn, held open meanwhile as far
// as the system allows; or, where the sizes may follow the data, opened once and read
// there and then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/writer.h"
#include "platform/platform.h"
#include "zrq/opened_ahead.h"
#include "zrq/progress.h"

namespace zrq {

class MemberCopier {
 public:
  // Files that are never members: the archive being replaced, or standard output; and
  // the archive being replaced, which is passed over where a folder holds it.
  MemberCopier(std::vector<platform::FileIdentity> not_members,
               std::optional<platform::FileIdentity> passed_over);
  ~MemberCopier();
  MemberCopier(const MemberCopier&) = delete;
  MemberCopier& operator=(const MemberCopier&) = delete;

  enum Looked { kMember, kPassedOver, kRefused };
  // Whether the file `name` names, found in a folder under -r or not, can be a member,
  // and its size; kRefused after telling why, kPassedOver after a note.
  Looked Look(const std::string& name, bool in_a_folder, std::uint64_t& size) const;
  // The same, from the file opened: kMember leaves it open in `in`.
  Looked Open(const std::string& name, bool in_a_folder, platform::File& in,
              std::uint64_t& size) const;
  // The same, from what opening it told: kMember leaves it open, anything else closes it.
  Looked Opened(const std::string& name, bool in_a_folder, OpenedAhead::Opened& opened) const;
  // Keeps `in`, opened by Open, for member `index` of the writer, to be read by Copy.
  void Hold(std::size_t index, platform::File in);
  // Appends the data of member `index` to `writer`, which must be the size told; false
  // after telling the problem. Failures of the archive itself are raised.
  bool Copy(std::size_t index, archive::ArchiveWriter& writer, Progress& progress);

 private:
  Looked Judge(const std::string& name, bool in_a_folder, const platform::FileIdentity& identity,
               std::uint64_t size) const;

  std::vector<platform::FileIdentity> not_members_;
  std::optional<platform::FileIdentity> passed_over_;
  std::vector<platform::File> held_;  // by member
};

// Looks at every file before any byte goes out, for the sizes the directory tells, and adds
// them to `writer` after the members it holds already, whose sizes are `sizes`, telling
// every file refused: kAll taken, kSome (only with `skip_refused`: the rest are added), or
// kNone to be written. Files are opened to be looked at, and held, while the system allows.
enum class InputsLooked { kAll, kSome, kNone };
InputsLooked LookAtInputs(const std::vector<std::string>& names,
                          const std::vector<bool>& in_a_folder, MemberCopier& copier,
                          archive::ArchiveWriter& writer, bool skip_refused,
                          std::vector<std::uint64_t> sizes = {});

// The same, each file opened once and its data put into `writer` there and then: `writer`
// holds every name and has begun before the sizes. Tells what looking first and copying
// would, in the same order: every file refused, then a member past 32-bit offsets, or else
// the first file that could not be read whole; the archive's own failure is raised only
// after those.
InputsLooked CopyInputsOnce(const std::vector<std::string>& names,
                            const std::vector<bool>& in_a_folder, const MemberCopier& copier,
                            archive::ArchiveWriter& writer, bool skip_refused);

}  // namespace zrq
