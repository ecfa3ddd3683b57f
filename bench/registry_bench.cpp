// Reading a key whose value file holds many values: the first read of a
// value through a fresh handle (one parse of the whole file), and a read
// through a handle that has already read the unchanged file. The first grows
// linearly with the number of values (the reported complexity); the second
// stays flat.
#include <win32/registry.h>

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr char kKey[] = "Bench\\Many";

// A registry of its own in a temporary folder, removed at exit.
const std::filesystem::path& Root() {
  static const struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "registry-bench-XXXXXX").string();
      if (!mkdtemp(pattern.data())) std::abort();
      path = pattern;
      setenv("DUOPANEL_REGISTRY", path.c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

// The key "Bench\Many" with `count` dword values and "Port" last; its file
// is written once and left alone long enough to count as settled.
void PrepareKey(int count) {
  const std::filesystem::path folder = Root() / "bench" / "many";
  std::filesystem::create_directories(folder);
  std::string text = "Windows Registry Editor Version 5.00\n\n";
  for (int i = 0; i < count; ++i) text += "\"Extra" + std::to_string(i) + "\"=dword:00000001\n";
  text += "\"Port\"=dword:00000002\n";
  std::ofstream(folder / ".values.reg", std::ios::binary | std::ios::trunc) << text;
  usleep(50'000);
}

DWORD ReadPort(HKEY key) {
  DWORD port = 0;
  DWORD size = sizeof port;
  if (RegQueryValueExA(key, "Port", nullptr, nullptr, reinterpret_cast<BYTE*>(&port), &size) != ERROR_SUCCESS)
    std::abort();
  return port;
}

void BM_FirstReadOfAKey(benchmark::State& state) {
  PrepareKey(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) std::abort();
    benchmark::DoNotOptimize(ReadPort(key));
    RegCloseKey(key);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstReadOfAKey)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RepeatedReadOfAKey(benchmark::State& state) {
  PrepareKey(static_cast<int>(state.range(0)));
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) std::abort();
  ReadPort(key);
  for (auto _ : state) benchmark::DoNotOptimize(ReadPort(key));
  RegCloseKey(key);
}
BENCHMARK(BM_RepeatedReadOfAKey)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
