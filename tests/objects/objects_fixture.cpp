/*
 * Builds and takes down the world that the scene object tests run in, and measures what they draw.
 * The base fixture isolates the process and makes a root visual that owns the visuals created
 * after it; the scene fixture adds a screen, a window, a scene and a control that all work on that
 * same root. The order matters both ways: the root must exist before the scene's frame is put into
 * it, and it is deleted last. The picture helpers read the window's render surface, so they show
 * the frame rendered most recently.
 */
#include "objects_fixture.h"
#include "popup_window.h"

#include "isolated_process.h"
#include "scratch_dir.h"

#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <objects/d3_panorama.h>
#include <support/d3drm_bringup.h>
#include <win32/debug.h>
#include <win32/screen.h>
#include <win32/window.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace objects_test {

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(DUOPANEL_FIXTURES) / "objects" / name;
}

// Needs at least one cell, because the coordinates are divided by the cell count. With 2 cells
// there are 3 x 3 = 9 vertices at -1, 0 and 1, and 4 faces, the first of which is 0, 3, 4, 1.
void WriteGrid(const std::filesystem::path& file, int cells, const std::string& meshName) {
  std::ostringstream x;
  const int side = cells + 1;
  x << "xof 0302txt 0032\nMesh " << meshName << " {\n " << side * side << ";\n";
  // In the text format list items are separated by commas and the list is closed by a semicolon,
  // which is why the last vertex, and below the last face, ends differently.
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      x << " " << -1 + 2.0 * i / cells << ";" << -1 + 2.0 * j / cells << ";0.0;"
        << (j == cells && i == cells ? ";\n" : ",\n");
  x << " " << cells * cells << ";\n";
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // Index of the square's lower left corner; adding `side` goes one row up. The corners run
      // up, right and down, which is clockwise seen from -z and makes that the front.
      const int a = j * side + i;
      x << " 4;" << a << "," << a + side << "," << a + side + 1 << "," << a + 1
        << (j == cells - 1 && i == cells - 1 ? ";;\n" : ";,\n");
    }
  x << "}\n";
  // The temporary stream is closed at the end of this statement, so the file is complete when a
  // loader opens it.
  std::ofstream(file) << x.str();
}

void ObjectsTest::SetUp() {
  duopanel::test::IsolateProcess("objects");
  setenv("PATH", (std::string(DUOPANEL_TOOLS_DIR) + ":/usr/bin:/bin").c_str(), 1);
  rm3_ = GetD3DRM3();
  ASSERT_NE(rm3_, nullptr);
  scratch_ = duopanel::test::ScratchDir();
  // The root must be made without an owner, so the default is cleared first and pointed at the
  // root only afterwards.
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
  ddraw::UseAdapterCapabilitiesFromSettings();
  d3d::UseOfferedFormatsFromSettings();
  InitD3D();
  hwnd_ = duopanel::test::NewPopupWindow("ObjectsTestControl", "control", 0, 0, kSize, kSize);
  ASSERT_NE(hwnd_, nullptr);
  window_ = std::make_unique<RMWindow>(hwnd_, kSize, kSize, kRMWindow3D, 2, 0);
  ASSERT_TRUE(window_->isValid()) << win32::DebugOutputText();
  scene_.reset(static_cast<RMScene*>(CreateScene()));
  ASSERT_NE(scene_, nullptr);
  SceneInfo info{};
  scene_->I_GetSceneInfo(info);
  ASSERT_NE(info.root, nullptr);
  // The root visual gives up its own frame for the scene's root, whose
  // reference it adopts.
  root_->FFrame->Release();
  root_->FFrame = info.root;
  root_->SetName("Panel3D Main Scene");
  root_->FFrame->SetSceneBackground(0xFF000000);
  // The scene is attached only after its root frame has its background and belongs to the root
  // visual.
  ASSERT_EQ(window_->I_AttachScene(scene_.get()), 0);

  panel_ = std::make_unique<TStereoControl>(nullptr);
  // Fills the control's interfaces from the window. The pointers copied below are borrowed, so
  // they must not be used once the window is gone.
  window_->I_GetGraphInfo(panel_->Graph);
  target_ = panel_->Graph.Render;
  device_ = panel_->Graph.D3DRMDevice;
  viewport_ = panel_->Graph.D3DRMViewport;
  ASSERT_NE(viewport_, nullptr);
  panel_->Visuals.FPanel = panel_.get();
  panel_->Visuals.FModels = &panel_->Models;
  camera_ = new TD3Camera(panel_.get());
  panel_->D3Camera = camera_;
  camera_->Refresh();
  camera_->SetPosition({0, 0, -10});
}

// GoogleTest calls this even when an assertion stopped SetUp halfway, hence the null checks on the
// panel, the window and its handle.
void SceneTest::TearDown() {
  if (panel_ != nullptr) {
    // The control's order: its visuals before the models they show.
    for (TD3Visual*& visual : panel_->Visuals) {
      delete visual;
      // The loop variable is a reference, so this clears the list's own slot and the control's
      // destructor finds no dangling pointer.
      visual = nullptr;
    }
    panel_.reset();  // frees the camera and the panoramas
  }
  if (window_ != nullptr) window_->I_DetachScene();
  window_.reset();
  scene_.reset();
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  ObjectsTest::TearDown();
}

void SceneTest::RenderFrame() { ASSERT_EQ(window_->I_Draw(), 1); }

DWORD SceneTest::TrianglesOfOneFrame() {
  // The device's counter keeps running from frame to frame, so one frame's share is the
  // difference.
  const DWORD before = device_->GetTrianglesDrawn();
  RenderFrame();
  return device_->GetTrianglesDrawn() - before;
}

std::uint32_t SceneTest::PixelAt(int x, int y) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(target_->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  std::uint32_t value = 0;
  // Rows are lPitch bytes apart, which may be more than the visible width, and each pixel takes 4
  // bytes. The mask below drops the top byte, leaving 0x00RRGGBB.
  std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
  target_->Unlock(nullptr);
  return value & 0xFFFFFF;
}

// A pixel counts as drawn when it differs from the background, so a mesh that is rendered black is
// not counted.
int SceneTest::CountDrawn(std::uint32_t background) {
  int drawn = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) drawn += PixelAt(x, y) != background;
  return drawn;
}

// Averages pixel indices, so a shape centred in the 64 columns gives (0 + 63) / 2 = 31.5, not 32.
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
  // Pictures are written only when this variable names a folder; otherwise the call does nothing.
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
