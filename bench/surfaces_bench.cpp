// Surface files on a terrain of 1024 x 1024 quads: one layer of 16 x 16
// blocks, each a 65 x 65 grid of points (4,225 vertices, 8,192 triangles;
// neighbours share their edge points), 1.08 million vertices and 2.1
// million triangles in all, a 44 MB .srf file. Measured: saving it, loading
// it (reading, checking and normalising), and exporting it as a text .x
// file through the retained-mode mesh builder.
#include <surfaces/surf_file.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <list>
#include <string>

#include <unistd.h>

namespace {

constexpr int kBlocks = 16;       // per side
constexpr int kBlockQuads = 64;   // per side of a block
constexpr int kSide = kBlockQuads + 1;

std::string ScratchFile(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / ("surfaces_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

void BuildTerrain(SurfFile& surface, int blocks) {
  std::list<Face> faces;
  for (int j = 0; j < kBlockQuads; ++j) {
    for (int i = 0; i < kBlockQuads; ++i) {
      const int p = j * kSide + i;
      faces.push_back({p, p + 1, p + kSide + 1});
      faces.push_back({p, p + kSide + 1, p + kSide});
    }
  }
  for (int r = 0; r < blocks; ++r) {
    for (int c = 0; c < blocks; ++c) {
      Surface points;
      points.Points.reserve(kSide * kSide);
      for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
          const float x = static_cast<float>(c * kBlockQuads + i);
          const float y = static_cast<float>(r * kBlockQuads + j);
          points.Points.push_back({x, y, 40.0f * std::sin(x / 50.0f) * std::cos(y / 70.0f), 0});
        }
      }
      RECT rect{c * 16, r * 16, c * 16 + 16, r * 16 + 16};
      surface.SaveBlock(0, c, r, points, faces, rect, true);
    }
  }
}

// The terrain and its .srf file, made once.
struct Terrain {
  SurfFile surface{1, kBlocks, kBlocks, 0, nullptr};
  std::string file = ScratchFile("terrain.srf");
  Terrain() {
    BuildTerrain(surface, kBlocks);
    surface.SaveToSrfFile(file.c_str());
  }
  ~Terrain() { std::filesystem::remove_all(std::filesystem::path(file).parent_path()); }
};

Terrain& TheTerrain() {
  static Terrain terrain;
  return terrain;
}

void BM_SaveSrf(benchmark::State& state) {
  Terrain& t = TheTerrain();
  const std::string out = ScratchFile("saved.srf");
  for (auto _ : state) {
    if (!t.surface.SaveToSrfFile(out.c_str())) state.SkipWithError(t.surface.LastError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(t.file)));
}
BENCHMARK(BM_SaveSrf)->Unit(benchmark::kMillisecond);

void BM_LoadSrf(benchmark::State& state) {
  Terrain& t = TheTerrain();
  SurfFile loaded(nullptr, nullptr);
  for (auto _ : state) {
    if (!loaded.LoadFromFile(t.file.c_str())) state.SkipWithError(loaded.LastError().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(t.file)));
}
BENCHMARK(BM_LoadSrf)->Unit(benchmark::kMillisecond);

void BM_ExportX(benchmark::State& state) {
  Terrain& t = TheTerrain();
  const std::string out = ScratchFile("terrain.x");
  for (auto _ : state) {
    if (!t.surface.SaveToXFile(out.c_str())) state.SkipWithError(t.surface.LastError().c_str());
  }
  state.counters["triangles"] = 2.0 * kBlocks * kBlocks * kBlockQuads * kBlockQuads;
}
BENCHMARK(BM_ExportX)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
