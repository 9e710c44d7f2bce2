// An archive opened for one zrq command, with its directory read as unzrq reads it: the
// same archive object, the same header test and the same directory walk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive.h"

namespace zrq {

class OpenedArchive {
 public:
  OpenedArchive() = default;
  OpenedArchive(const OpenedArchive&) = delete;
  OpenedArchive& operator=(const OpenedArchive&) = delete;
  ~OpenedArchive();

  // Opens `path` ("-": standard input), tests its header and reads its directory. False,
  // after "zrq: PATH: why" on standard error, when it is not an archive that can be read.
  // A directory cut short by the end of the file is no trouble here: see DirectoryCutAt.
  bool Open(const std::string& path);

  const std::string& Path() const { return path_; }
  const archive::EntryList& Entries() const { return archive_.Entries(); }
  archive::Archive& Archive() { return archive_; }
  const archive::Archive& Archive() const { return archive_; }
  // Where the directory entry began inside which the file ended; the entries before it
  // are all read.
  std::optional<std::uint64_t> DirectoryCutAt() const { return cut_at_; }
  // Open failed for want of the header: the file is there, and is no archive.
  bool NotAnArchive() const { return not_an_archive_; }

 private:
  platform::Code OpenFile(const std::string& path);

  std::string path_;
  archive::Archive archive_;
  std::optional<std::uint64_t> cut_at_;
  bool not_an_archive_ = false;
};

// "member N (NAME)": a member by its place and its name, as told.
std::string MemberCalled(const archive::EntryList& entries, std::size_t index);

// "the directory ends inside entry N at byte P": the report of a directory cut short.
std::string DirectoryCutText(const OpenedArchive& archive);

// Why a stream cannot give a member stored before data it has passed: "stored before a
// member `passed` earlier, and PATH is read once through (`remedy`)".
std::string PassedText(const OpenedArchive& archive, const std::string& passed,
                       const std::string& remedy);

}  // namespace zrq
