// Random bytes through libzrq's C interface, as a program that links it would go: opened
// from memory, every entry walked, every member read whole and in pieces and found by its
// name, and what extraction would do told. The invariants are the interface's own: names
// end in a 0 byte, reads give what the entry's size and the bytes there allow, and a found
// member has the name's file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zrq.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

int CountVerdicts(void* ctx, const zrq_forecast* forecast) {
  Require(forecast->reason != nullptr && forecast->name[forecast->name_len] == 0);
  ++*static_cast<std::size_t*>(ctx);
  return 0;
}

void ReadMember(zrq_archive* archive, std::size_t index, const zrq_entry& entry,
                std::size_t archive_size) {
  // What the archive holds of the member, and no more; a byte more is asked for, which a
  // member cut short cannot give either.
  const std::uint64_t there = archive_size > entry.offset
                                  ? std::min<std::uint64_t>(entry.size, archive_size - entry.offset)
                                  : 0;
  std::vector<char> whole(static_cast<std::size_t>(there) + 1);
  size_t got = 0;
  const zrq_status status = zrq_read(archive, index, 0, whole.data(), whole.size(), &got);
  Require(got == there);
  Require((status == ZRQ_OK) == (there == entry.size));
  if (status != ZRQ_OK) Require(status == ZRQ_ERR_CUT_SHORT);
  // A piece from the middle is the same bytes.
  char piece[7];
  const std::uint64_t at = entry.size / 2;
  size_t piece_got = 0;
  zrq_read(archive, index, at, piece, sizeof piece, &piece_got);
  Require(piece_got <= sizeof piece && (at + piece_got <= got || piece_got == 0));
  Require(std::memcmp(piece, whole.data() + at, piece_got) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zrq_archive* archive = nullptr;
  const zrq_status opened = zrq_open_memory(&archive, data, size);
  Require(archive != nullptr && zrq_error_message(archive) != nullptr);
  if (opened == ZRQ_OK || opened == ZRQ_ERR_CUT_SHORT) {
    const zrq_entry* all = nullptr;
    size_t count = 0;
    Require(zrq_entries(archive, &all, &count) == ZRQ_OK && count == zrq_count(archive));
    for (std::size_t i = 0; i < count; ++i) {
      Require(all[i].name[all[i].name_len] == 0 && std::strlen(all[i].name) == all[i].name_len);
      ReadMember(archive, i, all[i], size);
      size_t found = 0;
      if (zrq_find(archive, all[i].name, &found) == ZRQ_OK) Require(found >= i && found < count);
    }
    std::size_t verdicts = 0;
    if (opened == ZRQ_OK) Require(zrq_check(archive, nullptr, CountVerdicts, &verdicts) == ZRQ_OK);
  } else {
    Require(opened == ZRQ_ERR_NOT_ARCHIVE && zrq_count(archive) == 0);
  }
  zrq_close(archive);
  return 0;
}
