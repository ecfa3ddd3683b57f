// The retained-mode layer on the largest .x model of Debian's
// assimp-testmodels (the one with the most faces in its first object):
// loading it into a mesh builder, rendering it lit and spinning at 640 x 480
// into a 32-bit surface with a 16-bit z-buffer, and picking it.
//
// DUOPANEL_BENCH_MODELS names another folder of .x files to choose from.
#include <benchmark/benchmark.h>

#include "retained_mode.h"

#include <d3d/offered_formats.h>
#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>
#include <ddraw/display_adapter.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::filesystem::path ModelFolder() {
  const char* folder = std::getenv("DUOPANEL_BENCH_MODELS");
  return folder != nullptr ? folder : "/usr/share/assimp/models/X";
}

HRESULT LoadInto(IDirect3DRMMeshBuilder3* builder, const std::filesystem::path& path) {
  // Load takes a writable character pointer, so the path is copied into a string that lives until
  // the call returns.
  std::string name = path.string();
  return builder->Load(name.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr);
}

// The model file whose first object has the most faces; empty when none loads.
const std::filesystem::path& LargestModel() {
  // The search loads every candidate, but only on the first call; later calls return the same
  // path. The folder variable is therefore read once per process.
  static const std::filesystem::path largest = [] {
    std::filesystem::path best;
    // Starts below zero so that a model that loads with no faces still beats having none.
    int bestFaces = -1;
    std::error_code error;
    // With the error code given, a missing folder yields an empty range instead of an exception,
    // and the result stays an empty path.
    for (const auto& entry : std::filesystem::directory_iterator(ModelFolder(), error)) {
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      if (extension != ".x") continue;
      IDirect3DRMMeshBuilder3* builder = nullptr;
      TheRetainedMode()->CreateMeshBuilder(&builder);
      // Only a strictly greater count replaces the best, so among equals the first one met stays.
      // Directory order is unspecified, so which one that is may differ between machines.
      if (LoadInto(builder, entry.path()) == D3DRM_OK && builder->GetFaceCount() > bestFaces) {
        bestFaces = builder->GetFaceCount();
        best = entry.path();
      }
      builder->Release();
    }
    return best;
  }();
  return largest;
}

void BM_LoadLargestModel(benchmark::State& state) {
  const auto& path = LargestModel();
  if (path.empty()) {
    state.SkipWithError("no .x models (install assimp-testmodels)");
    return;
  }
  int faces = 0, vertices = 0;
  for (auto _ : state) {
    // Creating and releasing the builder is inside the timed loop, so the figure covers a whole
    // load from nothing.
    IDirect3DRMMeshBuilder3* builder = nullptr;
    TheRetainedMode()->CreateMeshBuilder(&builder);
    if (LoadInto(builder, path) != D3DRM_OK) state.SkipWithError("the model did not load");
    faces = builder->GetFaceCount();
    vertices = builder->GetVertexCount();
    builder->Release();
  }
  state.SetLabel(path.filename().string());
  state.counters["faces"] = faces;
  state.counters["vertices"] = vertices;
  // Bytes are the file's size times the passes, which makes the rate one of .x file read, not of
  // mesh data produced.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadLargestModel)->Unit(benchmark::kMillisecond);

// A device, viewport, camera and the model in a spinning frame, lit by an
// ambient and a directional light.
struct Stage {
  IDirectDraw* dd = nullptr;
  IDirectDraw4* dd4 = nullptr;
  IDirectDrawSurface4* target = nullptr;
  IDirectDrawSurface4* zbuffer = nullptr;
  IDirect3DRMDevice3* device = nullptr;
  IDirect3DRMViewport2* viewport = nullptr;
  IDirect3DRMFrame3* scene = nullptr;
  IDirect3DRMFrame3* camera = nullptr;
  IDirect3DRMFrame3* model = nullptr;
  IDirect3DRMMeshBuilder3* builder = nullptr;
  // Set as the constructor's last step. After an early return some pointers may be set and others
  // null, so users must test this and not a pointer.
  bool ready = false;

  Stage() {
    IDirect3DRM3* rm3 = TheRetainedMode();
    // An early return still leaves a constructed object, so the destructor runs and cleans up
    // whatever was made so far.
    if (rm3 == nullptr || LargestModel().empty()) return;
    win32::ResetScreen(win32::ScreenMode{kWidth, kHeight, 32, 400, 300});
    // 64u << 20 is 67,108,864 bytes of video memory, without overlays. The override outlives this
    // call; the destructor takes it back.
    ddraw::OverrideAdapterCapabilities({64u << 20, false});
    d3d::UseOfferedFormatsFromSettings();
    if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) return;
    dd->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd4));
    dd4->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = kWidth;
    desc.dwHeight = kHeight;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    if (dd4->CreateSurface(&desc, &target, nullptr) != DD_OK) return;
    // The copy keeps the target's width, height and flags, so the two surfaces match in size. The
    // pixel format is cleared first because the colour masks have no meaning for a depth surface.
    DDSURFACEDESC2 z = desc;
    z.ddpfPixelFormat = {};
    z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
    z.ddpfPixelFormat.dwZBufferBitDepth = 16;
    z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    if (dd4->CreateSurface(&z, &zbuffer, nullptr) != DD_OK || target->AddAttachedSurface(zbuffer) != DD_OK) return;
    // The device is made from the older surface interface. The reference taken for it is given
    // back before the result is tested, so the failure path does not leak it.
    IDirectDrawSurface* target1 = nullptr;
    target->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&target1));
    const HRESULT made = rm3->CreateDeviceFromSurface(nullptr, dd, target1, 0, &device);
    target1->Release();
    if (made != D3DRM_OK) return;
    device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
    rm3->CreateFrame(nullptr, &scene);
    rm3->CreateFrame(scene, &camera);
    rm3->CreateFrame(scene, &model);
    rm3->CreateMeshBuilder(&builder);
    if (LoadInto(builder, LargestModel()) != D3DRM_OK) return;
    model->AddVisual(builder);
    // The model's box centred on the origin, the camera far enough back to
    // see all of it.
    D3DRMBOX box{};
    builder->GetBox(&box);
    // Moves the box's midpoint to the origin on each axis: x from 2 to 6 gives a shift of -4 and a
    // box from -2 to 2. The shift leaves the extents alone, so `box` still serves for the size
    // below.
    builder->Translate(-(box.min.x + box.max.x) / 2, -(box.min.y + box.max.y) / 2, -(box.min.z + box.max.z) / 2);
    const float size = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
    // For a size of 10 the camera stands at z = -16, while the centred box reaches at most 5 from
    // the origin along each axis.
    camera->SetPosition(nullptr, 0, 0, -1.6f * size);
    // A rate, not a pose: each Move(1) turns the model by 0.02 radians, so a full turn takes about
    // 314 frames.
    model->SetRotation(nullptr, 0, 1, 0, 0.02f);
    IDirect3DRMLight* light = nullptr;
    rm3->CreateLight(D3DRMLIGHT_AMBIENT, 0xFF404040, &light);
    scene->AddLight(light);
    // The frame holds its own reference to the light, so the local one can go and the variable be
    // used again.
    light->Release();
    rm3->CreateLight(D3DRMLIGHT_DIRECTIONAL, 0xFFFFFFFF, &light);
    camera->AddLight(light);  // shining along the camera's view
    light->Release();
    if (rm3->CreateViewport(device, camera, 0, 0, kWidth, kHeight, &viewport) != D3DRM_OK) return;
    // With a size of 10 the back plane lies 80 from the camera. The turning model reaches only to
    // about 16 + 7 = 23, so it is not cut off.
    viewport->SetBack(8 * size);
    ready = true;
  }
  ~Stage() {
    // What was made last goes first: viewport and device before the surfaces, and those before the
    // DirectDraw objects. The null test below covers a stage that was only partly built.
    for (IUnknown* object : {static_cast<IUnknown*>(viewport), static_cast<IUnknown*>(device),
                             static_cast<IUnknown*>(builder), static_cast<IUnknown*>(model),
                             static_cast<IUnknown*>(camera), static_cast<IUnknown*>(scene),
                             static_cast<IUnknown*>(zbuffer), static_cast<IUnknown*>(target),
                             static_cast<IUnknown*>(dd4), static_cast<IUnknown*>(dd)})
      if (object != nullptr) object->Release();
    ddraw::UseAdapterCapabilitiesFromSettings();
  }
};

void BM_RenderLargestModel(benchmark::State& state) {
  Stage stage;
  if (!stage.ready) {
    state.SkipWithError("no model or no device");
    return;
  }
  // The device's triangle count runs on from frame to frame, so the start value is subtracted:
  // 1,000 before and 51,000 after 100 frames make 500 a frame.
  const DWORD before = stage.device->GetTrianglesDrawn();
  for (auto _ : state) {
    stage.scene->Move(1);
    // Colour and depth are both cleared before each render; depths left from the previous pose
    // would hide parts of the new one.
    stage.viewport->Clear(D3DRMCLEAR_ALL);
    stage.viewport->Render(stage.scene);
    stage.device->Update();
  }
  state.SetLabel(LargestModel().filename().string());
  state.counters["triangles/frame"] =
      static_cast<double>(stage.device->GetTrianglesDrawn() - before) / static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderLargestModel)->Unit(benchmark::kMillisecond);

void BM_PickLargestModel(benchmark::State& state) {
  Stage stage;
  if (!stage.ready) {
    state.SkipWithError("no model or no device");
    return;
  }
  // The scene is drawn once and not moved again, so every pick in the loop meets the same pose.
  stage.viewport->Render(stage.scene);
  std::int64_t hits = 0;
  for (auto _ : state) {
    IDirect3DRMPickedArray* picked = nullptr;
    // Picks at pixel (320, 240), the middle of the view, where the centred model lies. A model
    // with a gap there may give no hits, which the counter then shows.
    stage.viewport->Pick(kWidth / 2, kHeight / 2, &picked);
    hits += picked->GetSize();
    // Each pick hands out a new array, so it is released in every pass.
    picked->Release();
  }
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickLargestModel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
