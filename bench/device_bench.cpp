// The device window's frame: a scene of one lit mesh of 5,000 triangles
// rendered through I_Draw at 640 x 480 and 1280 x 1024, and the in-place
// row interleave of a 1920 x 1080 render surface, each beside a memcpy of a
// frame of the same size in the same run.
#include <benchmark/benchmark.h>

#include <device/rm_window.h>
#include <scene/rm_scene.h>
#include <support/d3drm_bringup.h>

#include <win32/screen.h>
#include <win32/window.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kGrid = 50;  // 50 x 50 quads of two triangles each

HWND ControlWindow() {
  // Made on the first call and shared by the device benchmarks until the process ends. The screen
  // is reset and Direct3D initialised before the window is created, so callers need no set-up of
  // their own.
  static HWND window = [] {
    win32::ResetScreen(win32::ScreenMode{1920, 1200, 32, 520, 320});
    InitD3D();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "DeviceBenchControl";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "DeviceBenchControl", "control", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
  }();
  return window;
}

// A half sphere of radius 3 facing the camera, 2 * kGrid * kGrid triangles.
IDirect3DRMMeshBuilder3* NewDome() {
  std::vector<D3DVECTOR> vertices;
  // The loops include both ends: 50 quads a side need 51 vertices a side, 2,601 in all.
  for (int row = 0; row <= kGrid; ++row) {
    for (int column = 0; column <= kGrid; ++column) {
      // Both angles run from -pi/2 to pi/2. Row 25, column 25 gives 0 for both and so the point
      // (0, 0, -3), the front of the dome.
      const float theta = static_cast<float>(M_PI) * (static_cast<float>(column) / kGrid - 0.5f);
      const float phi = static_cast<float>(M_PI) * (static_cast<float>(row) / kGrid - 0.5f);
      vertices.push_back({3 * std::sin(theta) * std::cos(phi), 3 * std::sin(phi), -3 * std::cos(theta) * std::cos(phi)});
    }
  }
  std::vector<DWORD> faces;
  // Vertices lie row by row, kGrid + 1 to a row, so at(1, 2) is 51 + 2 = 53.
  const auto at = [](int row, int column) { return static_cast<DWORD>(row * (kGrid + 1) + column); };
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      // Each face is its vertex count followed by the indices. The first quad becomes 0, 51, 52
      // and 0, 52, 1: two triangles that share a diagonal and wind the same way, so both face the
      // same side.
      faces.insert(faces.end(), {3, at(row, column), at(row + 1, column), at(row + 1, column + 1)});
      faces.insert(faces.end(), {3, at(row, column), at(row + 1, column + 1), at(row, column + 1)});
    }
  }
  // A count of 0 ends the list; AddFaces is given no length and would read past the end without
  // it.
  faces.push_back(0);
  IDirect3DRMMeshBuilder3* dome = nullptr;
  GetD3DRM3()->CreateMeshBuilder(&dome);
  // No normals are passed, so the faces carry vertex indices alone and the normals are generated
  // afterwards.
  dome->AddFaces(static_cast<DWORD>(vertices.size()), vertices.data(), 0, nullptr, faces.data(), nullptr);
  dome->GenerateNormals(0, 0);
  dome->SetColor(0xFFC0A080);
  // The caller owns the returned reference and must release it.
  return dome;
}

// A device window of the given size with a scene of the lit dome.
struct LitScene {
  LitScene(int width, int height) {
    window = std::make_unique<RMWindow>(ControlWindow(), width, height, kRMWindow3D, 2, 0);
    scene.reset(static_cast<RMScene*>(CreateScene()));
    SceneInfo info{};
    scene->I_GetSceneInfo(info);
    root = info.root;
    // The window gets a plain pointer while this struct keeps ownership, so the scene has to
    // outlive the window.
    window->I_AttachScene(scene.get());
    IDirect3DRMMeshBuilder3* dome = NewDome();
    IDirect3DRMFrame3* frame = nullptr;
    GetD3DRM3()->CreateFrame(root, &frame);
    frame->AddVisual(dome);
    frame->SetRotation(root, 0, 1, 0, 0.01f);
    // The root keeps the frame and the frame keeps the dome, so the local references can be
    // dropped.
    frame->Release();
    dome->Release();
    IDirect3DRMLight* ambient = nullptr;
    GetD3DRM3()->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f, &ambient);
    root->AddLight(ambient);
    ambient->Release();
    IDirect3DRMLight* sun = nullptr;
    GetD3DRM3()->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &sun);
    IDirect3DRMFrame3* sunFrame = nullptr;
    GetD3DRM3()->CreateFrame(root, &sunFrame);
    // A directional light shines along its frame's forward axis, here right, down and into the
    // scene; the second vector is the up direction.
    sunFrame->SetOrientation(root, 1, -1, 1, 0, 1, 0);
    sunFrame->AddLight(sun);
    sunFrame->Release();
    sun->Release();
  }
  ~LitScene() {
    // Without these explicit resets the members would go in reverse order of declaration, the
    // scene before the window it is attached to. The root reference is given back last.
    window.reset();
    scene.reset();
    root->Release();
  }
  std::unique_ptr<RMWindow> window;
  std::unique_ptr<RMScene> scene;
  IDirect3DRMFrame3* root = nullptr;
};

void BM_SceneFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  LitScene lit(width, height);
  if (!lit.window->isValid()) {
    state.SkipWithError("no device window");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(lit.window->I_Draw());
  // Worked out from the grid, 2 * 50 * 50 = 5,000, and not counted while drawing.
  state.counters["triangles/frame"] = 2.0 * kGrid * kGrid;
  // One item is one I_Draw, so items per second reads as frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneFrame)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMillisecond);

void BM_CombineInterlacedFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  RMWindow window(ControlWindow(), width, height, kRMWindow3D, 2, 0);
  if (!window.isValid()) {
    state.SkipWithError("no device window");
    return;
  }
  // Nothing is drawn between passes, so each one rearranges the rows the last one left, and the
  // time is that of the interleave alone.
  for (auto _ : state) benchmark::DoNotOptimize(window.CombineInterlacedFrame());
  // At 1920 x 1080 a pass counts 8,294,400 bytes. The cast makes the product 64 bits wide.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(width) * height * 4);
}
BENCHMARK(BM_CombineInterlacedFrame)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// A copy of a 32-bit frame of the same size, for scale.
void BM_MemcpyFrame(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 4;
  // Both buffers are filled here, so their memory is already in use before the timed copies start.
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFrame)->Args({640, 480})->Args({1280, 1024})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
