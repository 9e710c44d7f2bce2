// A member's data to a descriptor the caller holds, copied inside the system where it can.
#include "libzrq/handles.h"

zrq_status zrq_copy_to_fd(zrq_archive* archive, size_t index, int fd) {
  if (archive == nullptr || index >= archive->archive.Entries().Count()) return ZRQ_ERR_ARGUMENT;
  const archive::TZRQEntry& entry = archive->archive.Entries()[index];
  const std::string what = libzrq::MemberText(archive->archive.Entries(), index);
  return libzrq::Guarded(archive->failure, what, [&] {
    platform::File to;
    to.value = fd;
    const std::uint64_t written = archive->archive.CopyMember(entry, to, true, nullptr, true);
    if (written == entry.Size) return ZRQ_OK;
    return archive->failure.Fail(ZRQ_ERR_CUT_SHORT,
                                 what + ": cut short: the archive ends inside its data");
  });
}
