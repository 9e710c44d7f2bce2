// Opening archives, their entries, and their members' data.
#include <algorithm>

#include "archive/opening.h"
#include "libzrq/byte_sources.h"
#include "libzrq/handles.h"

namespace {

using libzrq::Guarded;

// Reads the header and the directory of the archive the handle has open.
zrq_status ReadHead(zrq_archive& a) {
  const archive::Head head = archive::ReadHead(a.archive);
  switch (head.kind) {
    case archive::Head::kNotAnArchive:
      return a.failure.Fail(ZRQ_ERR_NOT_ARCHIVE, a.path + ": not a ZRQ archive");
    case archive::Head::kFailed:
      return a.failure.Fail(libzrq::StatusOfCode(head.code),
                            a.path + ": " + archive::FailureText(head.code));
    // The handle stays usable for what was read: zrq_get_entry and zrq_read do not look at `cut`,
    // while zrq_extract and zrq_check refuse because of it.
    case archive::Head::kCut:
      a.cut = true;
      a.cut_at = head.cut_at;
      return a.failure.Fail(
          ZRQ_ERR_CUT_SHORT,
          a.path + ": " + archive::DirectoryCutText(a.archive.Entries().Count(), head.cut_at));
    case archive::Head::kRead:
      break;
  }
  return ZRQ_OK;
}

// Makes the handle, names it, lets `open` give it its bytes, and reads its head.
template <class Open>
zrq_status OpenWith(zrq_archive** out, const char* named, Open&& open) {
  if (out == nullptr) return ZRQ_ERR_ARGUMENT;
  // From here on *out holds a handle even when opening fails, so that zrq_error_message can tell
  // why; the caller has to close it in that case too. Only when memory runs out is *out null.
  if (!libzrq::Make(out)) return ZRQ_ERR_MEMORY;
  zrq_archive& a = **out;
  // Null stands for a missing argument of any of the three openers: zrq_open passes its path
  // straight on, the others turn missing bytes or a missing function into a null name.
  if (named == nullptr) return a.failure.Fail(ZRQ_ERR_ARGUMENT, "no archive given");
  // The path is set before `open` runs, since the messages made in there and in ReadHead begin
  // with it.
  return Guarded(a.failure, a.path = named, [&] {
    const zrq_status status = open(a);
    return status != ZRQ_OK ? status : ReadHead(a);
  });
}

// The member at `index`, or a failure told on the handle.
zrq_status Member(zrq_archive* a, std::size_t index, const archive::TZRQEntry*& entry) {
  // Without a handle there is nowhere to leave a message, so the status alone tells it.
  if (a == nullptr) return ZRQ_ERR_ARGUMENT;
  if (index >= a->archive.Entries().Count()) {
    return a->failure.Fail(ZRQ_ERR_ARGUMENT,
                           a->path + ": no member " + std::to_string(index) + " (there are " +
                               std::to_string(a->archive.Entries().Count()) + ")");
  }
  entry = &a->archive.Entries()[index];
  return ZRQ_OK;
}

// Copies no name, only its address and length, so the record must not outlive the handle.
zrq_entry EntryOf(const archive::TZRQEntry& entry) {
  return zrq_entry{entry.Name.data(), entry.Name.size(), entry.Size, entry.Offset};
}

}  // namespace

zrq_status zrq_open(zrq_archive** out, const char* path) {
  return OpenWith(out, path, [path](zrq_archive& a) {
    const platform::Code code = archive::OpenPath(a.archive, platform::PathFromUtf8(path));
    if (code == platform::kSuccess) return ZRQ_OK;
    return a.failure.Fail(libzrq::StatusOfCode(code), a.path + ": " + archive::FailureText(code));
  });
}

zrq_status zrq_open_memory(zrq_archive** out, const void* data, size_t size) {
  // A null pointer is accepted with size 0: those no bytes go on to ReadHead, which judges them
  // like any others.
  const char* named = data != nullptr || size == 0 ? "the archive in memory" : nullptr;
  return OpenWith(out, named, [data, size](zrq_archive& a) {
    // The handle owns the source, and Adopt is given a reference to it. The bytes themselves are
    // not copied: the caller keeps them in place until zrq_close.
    a.source = std::make_unique<libzrq::MemorySource>(data, size);
    a.archive.Adopt(*a.source, false);
    return ZRQ_OK;
  });
}

zrq_status zrq_open_stream(zrq_archive** out, zrq_read_fn read, void* ctx) {
  return OpenWith(out, read != nullptr ? "the stream" : nullptr, [read, ctx](zrq_archive& a) {
    a.source = std::make_unique<libzrq::CallbackSource>(read, ctx);
    a.archive.Adopt(*a.source, true);
    return ZRQ_OK;
  });
}

void zrq_close(zrq_archive* archive) {
  if (archive == nullptr) return;
  // Nothing was written through it: a refused close loses nothing.
  if (archive->archive.IsOpen()) {
    try {
      archive->archive.Close();
    } catch (const support::EInOutError&) {
    }
  }
  // Fields are destroyed in reverse order, so the archive goes before the source it reads from.
  delete archive;
}

// A null handle is what an opener leaves when memory ran out. Otherwise the text belongs to the
// handle, and the next call on it may change it.
const char* zrq_error_message(const zrq_archive* archive) {
  return archive == nullptr ? "out of memory" : archive->failure.message.c_str();
}

size_t zrq_count(const zrq_archive* archive) {
  return archive == nullptr ? 0 : archive->archive.Entries().Count();
}

zrq_status zrq_get_entry(const zrq_archive* archive, size_t index, zrq_entry* out) {
  const archive::TZRQEntry* entry = nullptr;
  // Member writes nothing but the failure message. Casting const away holds because the handles
  // are created as non-const objects by Make.
  const zrq_status status = Member(const_cast<zrq_archive*>(archive), index, entry);
  if (status != ZRQ_OK) return status;
  if (out == nullptr) return ZRQ_ERR_ARGUMENT;
  *out = EntryOf(*entry);
  return ZRQ_OK;
}

zrq_status zrq_entries(zrq_archive* archive, const zrq_entry** all, size_t* count) {
  if (archive == nullptr || all == nullptr || count == nullptr) return ZRQ_ERR_ARGUMENT;
  return Guarded(archive->failure, archive->path, [&] {
    const archive::EntryList& entries = archive->archive.Entries();
    // The sizes differ until the list has been built, so later calls give the same array, which
    // the handle owns. With no entries they agree at 0 at once, and *all may then be null.
    if (archive->all.size() != entries.Count()) {
      archive->all.clear();
      archive->all.reserve(entries.Count());
      for (std::size_t i = 0; i < entries.Count(); ++i) archive->all.push_back(EntryOf(entries[i]));
    }
    *all = archive->all.data();
    *count = archive->all.size();
    return ZRQ_OK;
  });
}

// The first search makes the keys of all entries and keeps them in the handle, so later ones only
// probe. *index is left as it was when nothing is found.
zrq_status zrq_find(zrq_archive* archive, const char* name, size_t* index) {
  if (archive == nullptr || name == nullptr || index == nullptr) return ZRQ_ERR_ARGUMENT;
  return Guarded(archive->failure, archive->path, [&] {
    const archive::EntryList& entries = archive->archive.Entries();
    if (!archive->keys) {
      archive->keys = std::make_unique<archive::FileKeys>(entries, archive::ThisSystem());
      archive->last =
          std::make_unique<archive::LastByKey<archive::FileKeys>>(*archive->keys, entries.Count());
      for (std::size_t i = 0; i < entries.Count(); ++i) archive->last->Put(i);
    }
    const std::size_t found = archive->last->Find(archive->keys->Probe(name));
    if (found == archive->last->kNone) {
      return archive->failure.Fail(ZRQ_ERR_NOT_FOUND,
                                   std::string(name) + ": not in " + archive->path);
    }
    *index = found;
    return ZRQ_OK;
  });
}

zrq_status zrq_read(zrq_archive* archive, size_t index, uint64_t at, void* buffer, size_t size,
                    size_t* got) {
  const archive::TZRQEntry* entry = nullptr;
  const zrq_status status = Member(archive, index, entry);
  if (status != ZRQ_OK) return status;
  if (got == nullptr || (buffer == nullptr && size != 0)) return ZRQ_ERR_ARGUMENT;
  *got = 0;
  const std::string what = libzrq::MemberText(archive->archive.Entries(), index);
  return Guarded(archive->failure, what, [&] {
    *got = archive->archive.ReadData(*entry, at, buffer, size);
    // What a whole archive would give from `at`: for a member of 100 bytes, a read of 20 at 90
    // asks for 10, and one at 100 or beyond for 0, which is a success. Comparing first keeps the
    // subtraction from wrapping.
    const std::uint64_t asked =
        at >= entry->Size ? 0 : std::min<std::uint64_t>(size, entry->Size - at);
    if (*got == asked) return ZRQ_OK;
    // *got still holds the number of bytes that did arrive, so the caller can use them despite the
    // failure.
    return archive->failure.Fail(ZRQ_ERR_CUT_SHORT,
                                 what + ": cut short: the archive ends inside its data");
  });
}
