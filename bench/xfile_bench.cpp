// Loading each .x model of Debian's assimp-testmodels three ways in the same
// run: our reader into a scene (xfile::LoadScene: every mesh and frame of the
// file, what assimp's import also builds), a retained-mode mesh builder's
// Load (the first object of the file flattened into the builder's faces,
// textures included), and assimp's own import (Assimp::Importer::ReadFile
// without post-processing, one importer kept for the whole run). A table of
// medians and ratios follows the benchmarks; a file that a loader refuses is
// named as refused, with the reason.
//
// The models are the files of /usr/share/assimp/models/X that end in ".x"
// or start with "xof ", and the ".x" files of its "invalid" folder;
// DUOPANEL_BENCH_MODELS names another folder of models. Without the package
// the program says so and runs nothing.
#include <benchmark/benchmark.h>

#include "retained_mode.h"

#include <d3drm/d3drm.h>
#include <xfile/scene.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ModelRoot() {
  const char* folder = std::getenv("DUOPANEL_BENCH_MODELS");
  return folder != nullptr ? folder : "/usr/share/assimp/models";
}

bool EndsInDotX(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  return extension == ".x";
}

bool StartsLikeXFile(const fs::path& path) {
  char magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(magic, 4) && std::string(magic, 4) == "xof ";
}

// The models, by their names under the root ("X/test.x"), in name order.
std::vector<fs::path> Models() {
  std::vector<fs::path> models;
  const fs::path root = ModelRoot();
  for (const char* folder : {"X", "invalid", "."}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / folder, error)) {
      if (!entry.is_regular_file()) continue;
      const bool wanted = EndsInDotX(entry.path()) || (std::string(folder) == "X" && StartsLikeXFile(entry.path()));
      if (wanted) models.push_back(fs::relative(entry.path(), root));
    }
  }
  std::sort(models.begin(), models.end());
  models.erase(std::unique(models.begin(), models.end()), models.end());
  return models;
}

// Why each loader refused a model, by loader and model name.
std::map<std::string, std::string> refusals;

void Refuse(benchmark::State& state, const std::string& loader, const std::string& model, const std::string& why) {
  refusals[loader + "/" + model] = why;
  state.SkipWithError(("refused: " + why).c_str());
}

void BM_OurScene(benchmark::State& state, const fs::path& model) {
  const fs::path path = ModelRoot() / model;
  std::size_t meshes = 0;
  for (auto _ : state) {
    auto scene = xfile::LoadScene(path);
    if (!scene) return Refuse(state, "scene", model.string(), scene.error().message);
    meshes = scene->meshes.size();
    benchmark::DoNotOptimize(scene->meshes.data());
  }
  state.counters["meshes"] = static_cast<double>(meshes);
}

void BM_OurMeshBuilder(benchmark::State& state, const fs::path& model) {
  std::string path = (ModelRoot() / model).string();
  int faces = 0;
  for (auto _ : state) {
    IDirect3DRMMeshBuilder3* builder = nullptr;
    TheRetainedMode()->CreateMeshBuilder(&builder);
    const HRESULT loaded = builder->Load(path.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr);
    faces = builder->GetFaceCount();
    builder->Release();
    if (loaded != D3DRM_OK) {
      char code[24];
      std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(loaded)));
      return Refuse(state, "builder", model.string(), std::string("Load gave ") + code);
    }
  }
  state.counters["faces"] = faces;
}

void BM_Assimp(benchmark::State& state, const fs::path& model) {
  static Assimp::Importer importer;
  const std::string path = (ModelRoot() / model).string();
  std::size_t meshes = 0;
  for (auto _ : state) {
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) return Refuse(state, "assimp", model.string(), importer.GetErrorString());
    meshes = scene->mNumMeshes;
    importer.FreeScene();
  }
  state.counters["meshes"] = static_cast<double>(meshes);
}

// Prints as usual and keeps each benchmark's median milliseconds of real time.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double unit = run.time_unit == benchmark::kMillisecond ? 1.0
                          : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                     : 1e-6;
      milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * unit;
    }
  }
  std::map<std::string, double> milliseconds;
};

// One cell of the table: the median, "refused" or "-" (not run).
std::string Cell(const RecordingReporter& reporter, const std::string& loader, const std::string& model) {
  if (auto it = reporter.milliseconds.find(loader + "/" + model); it != reporter.milliseconds.end()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", it->second);
    return text;
  }
  return refusals.count(loader + "/" + model) != 0 ? "refused" : "-";
}

std::string Ratio(const RecordingReporter& reporter, const std::string& ours, const std::string& model) {
  const auto a = reporter.milliseconds.find(ours + "/" + model);
  const auto b = reporter.milliseconds.find("assimp/" + model);
  if (a == reporter.milliseconds.end() || b == reporter.milliseconds.end() || b->second <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<fs::path> models = Models();
  if (models.empty()) {
    std::printf("xfile_bench: no .x models under %s (Debian: assimp-testmodels); nothing to measure\n",
                ModelRoot().string().c_str());
    return 0;
  }
  for (const fs::path& model : models) {
    const std::string name = model.string();
    for (auto* benchmark : {benchmark::RegisterBenchmark(("scene/" + name).c_str(), BM_OurScene, model),
                            benchmark::RegisterBenchmark(("builder/" + name).c_str(), BM_OurMeshBuilder, model),
                            benchmark::RegisterBenchmark(("assimp/" + name).c_str(), BM_Assimp, model)})
      benchmark->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(3)->ReportAggregatesOnly(true);
  }
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nmedian ms of real time; ratio = ours / assimp (below 1: ours is faster)\n");
  std::printf("%-36s %10s %10s %10s %12s %14s\n", "file", "ours scene", "ours load", "assimp", "scene ratio",
              "load ratio");
  for (const fs::path& model : models) {
    const std::string name = model.string();
    std::printf("%-36s %10s %10s %10s %12s %14s\n", name.c_str(), Cell(reporter, "scene", name).c_str(),
                Cell(reporter, "builder", name).c_str(), Cell(reporter, "assimp", name).c_str(),
                Ratio(reporter, "scene", name).c_str(), Ratio(reporter, "builder", name).c_str());
  }
  for (const auto& [which, why] : refusals) std::printf("refused by %s: %s\n", which.c_str(), why.c_str());
  return 0;
}
