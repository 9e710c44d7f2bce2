// Packs files into a ZRQ archive for the benchmark: zrq_pack ARCHIVE < NAMES, one member
// name a line, each naming a file relative to the current folder. Data is streamed, so a
// member of 1 GiB costs no memory.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "zrq_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zrq_pack ARCHIVE < NAMES\n";
    return 2;
  }
  std::vector<std::string> names;
  std::string directory;
  for (std::string name; std::getline(std::cin, name);) {
    const std::uintmax_t size = std::filesystem::file_size(name);
    if (size > UINT32_MAX) {
      std::cerr << name << ": too large for ZRQ\n";
      return 1;
    }
    directory += zrq::Entry(name, static_cast<std::uint32_t>(size));
    names.push_back(std::move(name));
  }
  // The header and directory, as the fixture builder lays them out for no data.
  const std::string head = zrq::Build({}, {.directory = directory});
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  for (const std::string& name : names) {
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (in == nullptr) {
      std::perror(name.c_str());
      return 1;
    }
    for (std::size_t got; ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) != 0;) {
      ok = std::fwrite(buffer.data(), 1, got, out) == got;
    }
    std::fclose(in);
  }
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
