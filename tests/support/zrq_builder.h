// Builds ZRQ archive bytes for tests, benchmarks and fuzzers: the 8-byte header ("VXBG" and
// the directory's length), the directory (each name, a 0 byte, the 4-byte size), then the
// members' data back to back. All integers are little-endian. The knobs in Layout make the
// archives that lie about themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zrq {

struct Member {
  std::string name;
  std::string data;
};

struct Layout {
  // The first four bytes of the file; any other length makes a header of that length.
  std::string magic = "VXBG";
  // The DirSize field; by default the length of the directory written.
  std::optional<std::uint32_t> dir_size = {};
  // Directory bytes written instead of the members' entries.
  std::optional<std::string> directory = {};
  // How much of the members' data to keep; by default all of it.
  std::optional<std::size_t> data_length = {};
  // Bytes after the data.
  std::string extra = {};
};

// A 32-bit little-endian number.
std::string Le32(std::uint32_t value);

// One directory entry.
std::string Entry(const std::string& name, std::uint32_t size);

// The archive of `members` in directory order, shaped by `layout`.
std::string Build(const std::vector<Member>& members, const Layout& layout = {});

}  // namespace zrq
