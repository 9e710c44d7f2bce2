// Builds an archive with the writer from members the input makes up, leaving out those whose
// names zrq create refuses, reads it back as unzrq reads archives, and checks that every
// member comes back with its name, offset, size and bytes; also that unzrq writes every name
// zrq create takes, and that the writer refuses a name with a 0 byte by itself.
//
// The input: its first byte is the separator that cuts the rest, after a second byte, into
// names and contents, taken in pairs. The second byte's low four bits tell how many times
// each content is repeated, less one, so that members reach the size the system copies
// itself; its bit 4 lets the copy go through the system.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "archive/format.h"
#include "archive/member_name.h"
#include "archive/name_refusals.h"
#include "archive/writer.h"
#include "support/in_out_error.h"

namespace {

constexpr std::size_t kMostMembers = 32;
constexpr unsigned kRepeatBits = 0x0F;
constexpr unsigned kInPlatformBit = 0x10;

std::string scratch;  // made once per process
std::string archive_path;
std::string sink_path;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

[[noreturn]] void Broken(const char* what, std::string_view detail = std::string_view()) {
  std::fprintf(stderr, "\n*** round trip broken: %s %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::fflush(stderr);
  // The input that broke it is kept by the fuzzer; the scratch files are of no more use.
  RemoveScratch();
  std::abort();
}

struct Member {
  std::string name;
  std::string bytes;
};

struct Plan {
  std::vector<Member> members;
  bool in_platform = false;
};

Plan Parse(const std::uint8_t* data, std::size_t size) {
  Plan plan;
  if (size < 2) return plan;
  const char separator = static_cast<char>(data[0]);
  const std::size_t repeats = (data[1] & kRepeatBits) + 1u;
  plan.in_platform = (data[1] & kInPlatformBit) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t stop = std::min(rest.find(separator, start), rest.size());
    pieces.push_back(rest.substr(start, stop - start));
    if (stop == rest.size()) break;
    start = stop + 1;
  }
  // A name last of all has no content.
  for (std::size_t i = 0; i < pieces.size() && plan.members.size() < kMostMembers; i += 2) {
    Member& member = plan.members.emplace_back();
    member.name = pieces[i];
    if (i + 1 == pieces.size()) continue;
    for (std::size_t r = 0; r < repeats; ++r) member.bytes.append(pieces[i + 1]);
  }
  return plan;
}

// Adds the name as zrq create does: only where its rules see no fault, and then the writer
// must take it and unzrq here must write it.
bool Take(archive::ArchiveWriter& writer, const std::string& name) {
  if (!archive::NameRefusal(name, true).empty()) {
    if (name.find('\0') != std::string::npos && writer.AddName(name)) {
      Broken("the writer took a name with a 0 byte");
    }
    return false;
  }
  if (archive::CheckMemberName(name) != archive::NameCheck::kWritable) {
    Broken("zrq create takes a name that unzrq skips:", name);
  }
  if (!writer.AddName(name) || writer.Name(writer.Count() - 1) != name) {
    Broken("the writer refused or changed", name);
  }
  return true;
}

void Write(archive::ArchiveWriter& writer, const std::vector<const Member*>& members) {
  platform::File out;
  support::Check(platform::CreateMember(archive_path, platform::File(), out));
  // Every size is told before the header goes out.
  for (const Member* member : members) {
    if (!writer.Takes(member->bytes.size())) Broken("the writer refused a small member");
    writer.AddSize(member->bytes.size());
  }
  writer.Begin(out);
  for (const Member* member : members) {
    for (std::size_t done = 0; done < member->bytes.size();) {
      const std::span<char> room = writer.Room();
      const std::size_t length = std::min(room.size(), member->bytes.size() - done);
      std::memcpy(room.data(), member->bytes.data() + done, length);
      writer.Put(length);
      done += length;
    }
  }
  writer.Finish();
  support::Check(platform::Close(out));
}

struct Entry {
  std::string name;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint64_t copied_to;  // the sink's length once the member is copied
};

struct ReadBack {
  bool is_archive = false;
  std::uint32_t directory_size = 0;
  std::uint64_t directory_end = 0;
  std::uint64_t archive_size = 0;
  std::vector<Entry> entries;
};

std::uint64_t SizeOf(platform::File file) {
  std::uint64_t size = 0;
  support::Check(platform::Size(file, size));
  return size;
}

// Every use of the reader: opens the archive, tests its header, reads its directory and
// copies each member's data in turn onto the end of `sink`.
ReadBack Read(platform::File sink, bool in_platform) {
  ReadBack back;
  archive::Archive zrq;
  support::Check(zrq.Open(archive_path));
  back.is_archive = zrq.CheckHeader();
  back.directory_size = zrq.Header().DirSize;
  zrq.ReadDirectory();
  back.directory_end = zrq.EndOfEntries();
  back.archive_size = zrq.Size().value();
  const archive::EntryList& entries = zrq.Entries();
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const archive::TZRQEntry& entry = entries[i];
    zrq.CopyMember(entry, sink, in_platform);
    back.entries.push_back({std::string(entry.Name), entry.Offset, entry.Size, SizeOf(sink)});
  }
  zrq.Close();
  return back;
}

std::string Contents(platform::File file) {
  std::string bytes(SizeOf(file) + 1, '\0');
  support::Check(platform::Seek(file, 0));
  std::size_t done = 0;
  support::Check(platform::Read(file, bytes.data(), bytes.size(), done));
  bytes.resize(done);
  return bytes;
}

void Compare(const ReadBack& back, const std::vector<const Member*>& members,
             const std::string& copied) {
  std::uint64_t directory_size = 0;
  for (const Member* member : members)
    directory_size += member->name.size() + archive::kEntryOverhead;
  if (!back.is_archive) Broken("the header test failed");
  if (back.directory_size != directory_size) Broken("wrong directory size");
  if (back.directory_end != archive::kHeaderSize + directory_size) Broken("directory overrun");
  if (back.entries.size() != members.size()) Broken("wrong member count");
  std::uint64_t offset = archive::kHeaderSize + directory_size;
  std::string expected;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Entry& entry = back.entries[i];
    const Member& member = *members[i];
    if (entry.name != member.name) Broken("name changed:", entry.name);
    if (entry.offset != offset) Broken("wrong offset of", member.name);
    if (entry.size != member.bytes.size()) Broken("wrong size of", member.name);
    expected += member.bytes;
    if (entry.copied_to != expected.size()) Broken("wrong length copied of", member.name);
    offset += member.bytes.size();
  }
  if (back.archive_size != offset) Broken("wrong archive size");
  if (copied != expected) Broken("member bytes changed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char root[] = "/tmp/zrq-round-trip-XXXXXX";
  if (mkdtemp(root) == nullptr) Broken("cannot make a scratch folder");
  scratch = root;
  archive_path = scratch + "/a.zrq";
  sink_path = scratch + "/members";
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Plan plan = Parse(data, size);
  archive::ArchiveWriter writer;
  std::vector<const Member*> taken;
  for (const Member& member : plan.members) {
    if (Take(writer, member.name)) taken.push_back(&member);
  }
  try {
    Write(writer, taken);
    platform::File sink;
    support::Check(platform::CreateMember(sink_path, platform::File(), sink));
    const ReadBack back = Read(sink, plan.in_platform);
    const std::string copied = Contents(sink);
    support::Check(platform::Close(sink));
    Compare(back, taken, copied);
  } catch (const support::EInOutError& error) {
    Broken("file failure, code", std::to_string(error.Code()));
  }
  return 0;
}
