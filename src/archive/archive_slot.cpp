/*
 * Keeps one archive's file and header in variables that the whole program can reach. CheckHeader
 * reads from where ArchiveFile stands, so it belongs right after a successful open; Header and
 * DataStart are overwritten even when it returns false.
 */
#include "archive/archive_slot.h"

#include <cstring>

#include "archive/little_endian.h"

namespace archive {
namespace {

const char kSignature[4] = {'V', 'X', 'B', 'G'};

}  // namespace

support::InputFile ArchiveFile;
TZRQHeader Header;
std::uint32_t DataStart = 0;

bool OpenArchive(const std::string& path) {
  return TryOpenArchive(path) == platform::kSuccess;
}

platform::Code TryOpenArchive(const std::string& path) {
  return ArchiveFile.Open(path);
}

bool CheckHeader() {
  unsigned char bytes[8] = {};
  const std::size_t count = ArchiveFile.ReadCounted(bytes, sizeof bytes);
  std::memcpy(Header.Magic, bytes, sizeof Header.Magic);
  Header.DirSize = LittleEndian32(bytes + 4);
  DataStart = Header.DirSize + 8u;
  return count == sizeof bytes && std::memcmp(Header.Magic, kSignature, sizeof kSignature) == 0;
}

}  // namespace archive
