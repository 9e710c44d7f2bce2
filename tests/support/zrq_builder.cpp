/*
 * Assembles an archive in memory, where Layout can replace or cut parts so that the header and the
 * contents disagree.
 */
#include "zrq_builder.h"

namespace zrq {

std::string Le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  // Lowest byte first: 300 becomes 2C 01 00 00.
  for (char& byte : bytes) {
    byte = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  return bytes;
}

std::string Entry(const std::string& name, std::uint32_t size) {
  std::string entry = name;
  entry.push_back('\0');
  return entry + Le32(size);
}

std::string Build(const std::vector<Member>& members, const Layout& layout) {
  std::string directory;
  std::string data;
  for (const Member& member : members) {
    directory += Entry(member.name, static_cast<std::uint32_t>(member.data.size()));
    data += member.data;
  }
  if (layout.directory) directory = *layout.directory;
  // Only shortens; a larger length changes nothing. The entries are already written and still
  // state the full sizes.
  if (layout.data_length && *layout.data_length < data.size()) data.resize(*layout.data_length);
  // Without an override this measures the directory after any replacement.
  const std::uint32_t dir_size =
      layout.dir_size ? *layout.dir_size : static_cast<std::uint32_t>(directory.size());
  return layout.magic + Le32(dir_size) + directory + data + layout.extra;
}

}  // namespace zrq
