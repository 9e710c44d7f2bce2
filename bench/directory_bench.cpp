// The directory reader over 1,000,000 entries: how fast ReadDirectory turns an archive's
// directory into the in-memory list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/archive.h"
#include "zrq_builder.h"

namespace {

constexpr int kEntries = 1000000;

// An archive of empty members whose names are 40 bytes long, like those of a large tree.
std::string MakeArchive() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "unzrq-directory-bench.zrq").string();
  std::string directory;
  directory.reserve(kEntries * 45);
  char name[41];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(name, sizeof name, "folder/subfolder/member-%016d", i);
    directory += zrq::Entry(name, static_cast<std::uint32_t>(i % 3));
  }
  std::ofstream(path, std::ios::binary) << zrq::Build({}, {.directory = directory});
  return path;
}

void ReadDirectory(benchmark::State& state) {
  const std::string path = MakeArchive();
  archive::Archive zrq;
  if (zrq.Open(path) != platform::kSuccess || !zrq.CheckHeader()) {
    state.SkipWithError("cannot open the archive");
    return;
  }
  for (auto _ : state) {
    zrq.Seek(8);
    zrq.ReadDirectory();
    benchmark::DoNotOptimize(zrq.Entries().Count());
  }
  if (zrq.Entries().Count() != kEntries) state.SkipWithError("wrong number of entries");
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(zrq.Header().DirSize));
  zrq.Close();
  std::filesystem::remove(path);
}

BENCHMARK(ReadDirectory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
