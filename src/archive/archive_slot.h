// The one open archive and its header, shared by the driver and the reader.
#pragma once

#include <cstdint>
#include <string>

#include "support/input_file.h"

namespace archive {

struct TZRQHeader {
  char Magic[4];
  std::uint32_t DirSize;
};

extern support::InputFile ArchiveFile;
extern TZRQHeader Header;
// DirSize + 8, modulo 2^32: where the directory ends and the first member's data begins.
extern std::uint32_t DataStart;

// Opens the archive read-only, denying writers; false on any failure, which is not raised.
bool OpenArchive(const std::string& path);
// The same, telling why it failed: the platform's code, or kPathTooLong.
platform::Code TryOpenArchive(const std::string& path);
// Reads the 8-byte header; true when all of it is there and it carries the signature.
bool CheckHeader();

}  // namespace archive
