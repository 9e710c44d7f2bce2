// Writing archives: the names checked as they come, then at the end the data in one go
// into a new file that replaces the target only once whole.
#include <cstring>
#include <string>
#include <vector>

#include "archive/input_copy.h"
#include "archive/name_refusals.h"
#include "archive/new_file.h"
#include "archive/writer.h"
#include "libzrq/handles.h"

// Only gathers members until zrq_writer_finish; no archive file is created before that. A member
// joins the list as the last step of adding it, so an add that fails leaves the earlier ones as
// they were.
struct zrq_writer {
  libzrq::Failure failure;
  std::string path;  // as the caller gave it
  struct Member {
    std::string name;
    std::string file;  // the file it is made from, or empty
    std::string data;  // else its bytes
    // Fixed when the member is added, and at most UINT32_MAX. Plan counts with it, and Put holds
    // the file to it.
    std::uint64_t size = 0;
  };
  std::vector<Member> members;
  // Set only after the commit, so a finish that failed does not block another try, while a
  // finished archive takes no more members.
  bool finished = false;
};

namespace {

using libzrq::Guarded;

// Whether the writer can take a member `name`; else a failure told on it.
zrq_status Admit(zrq_writer& w, const char* name) {
  if (w.finished) return w.failure.Fail(ZRQ_ERR_STATE, w.path + ": the archive is finished");
  const std::string why = archive::NameRefusal(name, true);
  if (!why.empty()) return w.failure.Fail(ZRQ_ERR_REFUSED, std::string(name) + ": " + why);
  return ZRQ_OK;
}

// Gives each member its name and size; a name that meets an earlier one is refused.
zrq_status Plan(zrq_writer& w, archive::ArchiveWriter& writer) {
  std::vector<std::string> names;
  names.reserve(w.members.size());
  for (const zrq_writer::Member& member : w.members) names.push_back(member.name);
  const std::vector<archive::Clash> clashes = archive::Clashes(names, true);
  // There is one result for each name, at the same index, and `earlier` is an index into names
  // too: if names[3] meets names[1], clashes[3].earlier is 1 and the message names both.
  for (std::size_t i = 0; i < clashes.size(); ++i) {
    if (clashes[i].earlier == archive::Clash::kNone) continue;
    return w.failure.Fail(ZRQ_ERR_REFUSED, names[i] + ": reaches the file of " +
                                               names[clashes[i].earlier] + " on " +
                                               clashes[i].system->name);
  }
  for (const zrq_writer::Member& member : w.members) {
    if (!writer.AddName(member.name)) {
      return w.failure.Fail(ZRQ_ERR_TOO_LARGE, member.name + ": the directory would pass 4 GiB");
    }
  }
  // A loop of its own, so that the sizes are judged once the directory holds all the names. Takes
  // has to be asked before AddSize, as it weighs a member against those already counted.
  for (const zrq_writer::Member& member : w.members) {
    if (!writer.Takes(member.size)) {
      return w.failure.Fail(ZRQ_ERR_TOO_LARGE,
                            member.name + ": the archive would pass 4 GiB before this member");
    }
    writer.AddSize(member.size);
  }
  return ZRQ_OK;
}

// Appends one member's data; a file that changed since it was added fails the archive.
zrq_status Put(zrq_writer& w, const zrq_writer::Member& member, archive::ArchiveWriter& writer) {
  // An empty file name is what marks a member given from memory; one of 0 bytes comes this way as
  // well.
  if (member.file.empty()) {
    writer.Append(member.data);
    return ZRQ_OK;
  }
  platform::File in;
  platform::FileIdentity identity;
  std::uint64_t size = 0;
  // Files are opened one by one here, not when they are added, so no handles are held in between.
  // The size found now is not used: CopyInput gets the one Plan counted. A file added at 100 bytes
  // that now has 120 comes back as kGrew, and the archive fails.
  const platform::Code code = platform::OpenInput(member.file, in, identity, size);
  if (code != platform::kSuccess) {
    return w.failure.Fail(libzrq::StatusOfCode(code),
                          member.file + ": " + archive::FailureText(code));
  }
  const archive::InputFault fault = archive::CopyInput(in, member.size, writer, nullptr);
  platform::Close(in);
  switch (fault.kind) {
    case archive::InputFault::kNone:
      return ZRQ_OK;
    case archive::InputFault::kRead:
      return w.failure.Fail(libzrq::StatusOfCode(fault.code),
                            member.file + ": " + archive::FailureText(fault.code));
    case archive::InputFault::kGrew:
      return w.failure.Fail(ZRQ_ERR_SYSTEM, member.file + ": it grew since it was added");
    case archive::InputFault::kShrank:
      break;
  }
  return w.failure.Fail(ZRQ_ERR_SYSTEM, member.file + ": it shrank since it was added");
}

// The order matters. Plan refuses bad names and sizes before the new file is created; the members
// are then put in the order Plan counted them; and the writer finishes before the commit, which is
// what puts the new file in the target's place. Each early return comes before that step.
zrq_status Finish(zrq_writer& w) {
  archive::ArchiveWriter writer;
  zrq_status status = Plan(w, writer);
  if (status != ZRQ_OK) return status;
  archive::NewFile fresh;
  platform::Code code = fresh.Create(platform::PathFromUtf8(w.path));
  if (code != platform::kSuccess) {
    return w.failure.Fail(libzrq::StatusOfCode(code), w.path + ": " + archive::FailureText(code));
  }
  writer.Begin(fresh.Handle());
  for (const zrq_writer::Member& member : w.members) {
    status = Put(w, member, writer);
    if (status != ZRQ_OK) return status;
  }
  writer.Finish();
  code = fresh.Commit();
  if (code != platform::kSuccess) {
    return w.failure.Fail(libzrq::StatusOfCode(code), w.path + ": " + archive::FailureText(code));
  }
  w.finished = true;
  return ZRQ_OK;
}

}  // namespace

zrq_status zrq_writer_open(zrq_writer** out, const char* path) {
  if (out == nullptr) return ZRQ_ERR_ARGUMENT;
  // As with the archive openers, a later failure still leaves a handle in *out to read the message
  // from, and zrq_writer_abort has to release it.
  if (!libzrq::Make(out)) return ZRQ_ERR_MEMORY;
  zrq_writer& w = **out;
  if (path == nullptr || *path == 0) return w.failure.Fail(ZRQ_ERR_ARGUMENT, "no archive named");
  return Guarded(w.failure, path, [&] {
    w.path = path;
    platform::PathKind kind = platform::PathKind::kMissing;
    const std::string target = platform::PathFromUtf8(path);
    // A failed look is no error here: the target is usually still missing, and other trouble shows
    // when Finish creates the file.
    if (platform::StatusOf(target, true, kind) == platform::kSuccess &&
        kind == platform::PathKind::kFolder) {
      return w.failure.Fail(ZRQ_ERR_SYSTEM, w.path + ": a folder, not an archive");
    }
    return ZRQ_OK;
  });
}

// Notes the path and the size but does not read the data: the file has to stay in place, with the
// same size, until zrq_writer_finish.
zrq_status zrq_writer_add_file(zrq_writer* writer, const char* name, const char* path) {
  if (writer == nullptr || name == nullptr || path == nullptr) return ZRQ_ERR_ARGUMENT;
  return Guarded(writer->failure, path, [&] {
    const zrq_status admitted = Admit(*writer, name);
    if (admitted != ZRQ_OK) return admitted;
    zrq_writer::Member member;
    member.name = name;
    member.file = platform::PathFromUtf8(path);
    platform::FileIdentity identity;
    const platform::Code code = platform::LookAtInput(member.file, identity, member.size);
    if (code != platform::kSuccess) {
      return writer->failure.Fail(libzrq::StatusOfCode(code),
                                  std::string(path) + ": " + archive::FailureText(code));
    }
    // A file of exactly UINT32_MAX bytes, 4294967295, is still taken; one byte more is refused.
    if (member.size > UINT32_MAX) {
      return writer->failure.Fail(ZRQ_ERR_TOO_LARGE, std::string(path) +
                                                         ": 4 GiB or more, more than a member "
                                                         "can hold");
    }
    writer->members.push_back(std::move(member));
    return ZRQ_OK;
  });
}

// Copies the bytes, so the caller may free its buffer as soon as this returns.
zrq_status zrq_writer_add_memory(zrq_writer* writer, const char* name, const void* data,
                                 size_t size) {
  if (writer == nullptr || name == nullptr || (data == nullptr && size != 0)) {
    return ZRQ_ERR_ARGUMENT;
  }
  return Guarded(writer->failure, name, [&] {
    const zrq_status admitted = Admit(*writer, name);
    if (admitted != ZRQ_OK) return admitted;
    // Tested before the copy, so that a size that is too large takes no memory.
    if (size > UINT32_MAX) {
      return writer->failure.Fail(
          ZRQ_ERR_TOO_LARGE, std::string(name) + ": 4 GiB or more, more than a member can hold");
    }
    zrq_writer::Member member;
    member.name = name;
    member.data.assign(static_cast<const char*>(data), size);
    member.size = size;
    writer->members.push_back(std::move(member));
    return ZRQ_OK;
  });
}

zrq_status zrq_writer_finish(zrq_writer* writer) {
  if (writer == nullptr) return ZRQ_ERR_ARGUMENT;
  if (writer->finished) {
    return writer->failure.Fail(ZRQ_ERR_STATE, writer->path + ": the archive is finished");
  }
  return Guarded(writer->failure, writer->path, [&] { return Finish(*writer); });
}

// Frees the writer, which zrq_writer_finish does not do, so it is needed after a success as well;
// an archive already committed stays. Null is accepted, since delete ignores it.
void zrq_writer_abort(zrq_writer* writer) {
  delete writer;
}

// Null is what zrq_writer_open leaves when memory ran out. The text otherwise lives in the writer,
// and the next call on it may change it.
const char* zrq_writer_error_message(const zrq_writer* writer) {
  return writer == nullptr ? "out of memory" : writer->failure.message.c_str();
}
