#include "objects_fixture.h"

#include "isolated_process.h"
#include "scratch_dir.h"

#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <objects/d3_panorama.h>
#include <support/d3drm_bringup.h>
#include <win32/screen.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace objects_test {

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(DUOPANEL_FIXTURES) / "objects" / name;
}

void WriteGrid(const std::filesystem::path& file, int cells, const std::string& meshName) {
  std::ostringstream x;
  const int side = cells + 1;
  x << "xof 0302txt 0032\nMesh " << meshName << " {\n " << side * side << ";\n";
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      x << " " << -1 + 2.0 * i / cells << ";" << -1 + 2.0 * j / cells << ";0.0;"
        << (j == cells && i == cells ? ";\n" : ",\n");
  x << " " << cells * cells << ";\n";
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int a = j * side + i;
      x << " 4;" << a << "," << a + side << "," << a + side + 1 << "," << a + 1
        << (j == cells - 1 && i == cells - 1 ? ";;\n" : ";,\n");
    }
  x << "}\n";
  std::ofstream(file) << x.str();
}

void ObjectsTest::SetUp() {
  duopanel::test::IsolateProcess("objects");
  setenv("PATH", (std::string(DUOPANEL_TOOLS_DIR) + ":/usr/bin:/bin").c_str(), 1);
  rm3_ = GetD3DRM3();
  ASSERT_NE(rm3_, nullptr);
  scratch_ = duopanel::test::ScratchDir();
  TD3Visual::FDefOwner = nullptr;
  root_ = new TD3Visual(nullptr);
  root_->SetName("Root");
  TD3Visual::FDefOwner = root_;
}

void ObjectsTest::TearDown() {
  delete root_;
  root_ = nullptr;
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr) << "the root visual clears the default owner as it goes";
}

void SceneTest::SetUp() {
  ObjectsTest::SetUp();
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{320, 240, 32, 400, 300}));
  ddraw::OverrideAdapterCapabilities({8u << 20, false});
  d3d::UseOfferedFormatsFromSettings();
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  ASSERT_EQ(dd_->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd4_)), DD_OK);
  ASSERT_EQ(dd4_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = desc.dwHeight = kSize;
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = 32;
  desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
  desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
  desc.ddpfPixelFormat.dwBBitMask = 0xFF;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(dd4_->CreateSurface(&desc, &target_, nullptr), DD_OK);
  DDSURFACEDESC2 z{};
  z.dwSize = sizeof z;
  z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  z.dwWidth = z.dwHeight = kSize;
  z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  z.ddpfPixelFormat.dwZBufferBitDepth = 16;
  z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(dd4_->CreateSurface(&z, &zbuffer_, nullptr), DD_OK);
  ASSERT_EQ(target_->AddAttachedSurface(zbuffer_), DD_OK);
  IDirectDrawSurface* target1 = nullptr;
  ASSERT_EQ(target_->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&target1)), DD_OK);
  const HRESULT made = rm3_->CreateDeviceFromSurface(nullptr, dd_, target1, 0, &device_);
  target1->Release();
  ASSERT_EQ(made, D3DRM_OK);
  ASSERT_EQ(rm3_->CreateViewport(device_, root_->FFrame, 0, 0, kSize, kSize, &viewport_), D3DRM_OK);

  panel_ = std::make_unique<TStereoControl>(nullptr);
  GraphInfo& graph = panel_->Graph;
  graph.D3DRM3 = rm3_;
  graph.D3DRM = GetD3DRM();
  graph.DD2 = dd4_;
  graph.D3DRMDevice = device_;
  graph.D3DRMViewport = viewport_;
  graph.Render = target_;
  graph.ZBuffer = zbuffer_;
  panel_->Visuals.FPanel = panel_.get();
  panel_->Visuals.FModels = &panel_->Models;
  camera_ = new TD3Camera(panel_.get());
  panel_->D3Camera = camera_;
  camera_->Refresh();
  camera_->SetPosition({0, 0, -10});
  graph.Camera = camera_->FFrame;
}

void SceneTest::TearDown() {
  if (panel_ != nullptr) {
    // The control's order: its visuals before the models they show.
    for (TD3Visual*& visual : panel_->Visuals) {
      delete visual;
      visual = nullptr;
    }
    panel_.reset();  // frees the camera and the panoramas
  }
  if (viewport_ != nullptr) viewport_->Release();
  if (device_ != nullptr) device_->Release();
  if (zbuffer_ != nullptr) zbuffer_->Release();
  if (target_ != nullptr) target_->Release();
  if (dd4_ != nullptr) dd4_->Release();
  if (dd_ != nullptr) dd_->Release();
  ddraw::UseAdapterCapabilitiesFromSettings();
  ObjectsTest::TearDown();
}

void SceneTest::RenderFrame() {
  IDirect3DRMFrame3* scene = root_->FFrame;
  ASSERT_EQ(scene->Move(1), D3DRM_OK);
  ASSERT_EQ(viewport_->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
  ASSERT_EQ(viewport_->Render(scene), D3DRM_OK);
  ASSERT_EQ(device_->Update(), D3DRM_OK);
}

DWORD SceneTest::TrianglesOfOneFrame() {
  const DWORD before = device_->GetTrianglesDrawn();
  RenderFrame();
  return device_->GetTrianglesDrawn() - before;
}

std::uint32_t SceneTest::PixelAt(int x, int y) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(target_->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
  target_->Unlock(nullptr);
  return value & 0xFFFFFF;
}

int SceneTest::CountDrawn(std::uint32_t background) {
  int drawn = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) drawn += PixelAt(x, y) != background;
  return drawn;
}

std::pair<double, double> SceneTest::CentreOfDrawn(std::uint32_t background) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (PixelAt(x, y) != background) sx += x, sy += y, ++n;
  if (n == 0) return {-1, -1};
  return {sx / n, sy / n};
}

void SceneTest::DumpPicture(const std::string& name) {
  const char* dump = std::getenv("DUOPANEL_OBJECTS_DUMP");
  if (dump == nullptr) return;
  std::ofstream out(std::filesystem::path(dump) / (name + ".ppm"), std::ios::binary);
  out << "P6 " << kSize << " " << kSize << " 255\n";
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const std::uint32_t c = PixelAt(x, y);
      out.put(static_cast<char>((c >> 16) & 0xFF)).put(static_cast<char>((c >> 8) & 0xFF)).put(static_cast<char>(c & 0xFF));
    }
}

}  // namespace objects_test
