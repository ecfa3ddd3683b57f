// Fixtures of the presenter benchmarks: a run directory of the process's
// own, and a loaded stereo control covering the screen with patterned eye
// images.
#pragma once

#include <control/stereo_control.h>
#include <presenter/stereo.h>

#include <vcl/component_loader.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// Makes the platform's run directory (where the named flip events live) a
// fresh folder of this process, removed when it ends, so that a benchmark
// never meets the events of a program that runs at the same time. Made
// before the platform first looks for its run directory.
class OwnRunDirectory {
 public:
  explicit OwnRunDirectory(const char* prefix) {
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(folder.data()) == nullptr) return;
    path_ = folder;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    win32::settings::Reload();
  }
  ~OwnRunDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  OwnRunDirectory(const OwnRunDirectory&) = delete;
  OwnRunDirectory& operator=(const OwnRunDirectory&) = delete;

 private:
  std::filesystem::path path_;
};

// A stereo control loaded in a host window of class `hostClass` that covers
// the (already set) screen of width x height, its eye images patterned so
// that the two differ everywhere.
class ScreenControl {
 public:
  ScreenControl(const char* hostClass, int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = hostClass;
    RegisterClassA(&windowClass);
    host_ = CreateWindowExA(0, hostClass, "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                            nullptr, nullptr);
    control_ = std::make_unique<TStereoControl>(nullptr);
    control_->SetParentWindow(host_);
    control_->SetBounds(0, 0, width, height);
    TComponentLoader::Load(control_.get(), [] {});
  }
  ~ScreenControl() {
    control_.reset();
    DestroyWindow(host_);
  }
  ScreenControl(const ScreenControl&) = delete;
  ScreenControl& operator=(const ScreenControl&) = delete;

  TStereo& stereo() { return *control_->Stereo; }

  // Fills both eye images (at their present size) with the pattern.
  void PatternEyes() {
    Pattern(stereo().LeftBitmap, 0x00000000);
    Pattern(stereo().RightBitmap, 0x00800000);
  }

 private:
  static void Pattern(TBitmap* image, std::uint32_t eye) {
    for (int y = 0; y < image->Height(); ++y) {
      auto* row = static_cast<std::uint32_t*>(image->ScanLine(y));
      for (int x = 0; x < image->Width(); ++x)
        row[x] = eye | static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) << 8 | static_cast<std::uint32_t>(x ^ y);
    }
  }

  HWND host_ = nullptr;
  std::unique_ptr<TStereoControl> control_;
};

}  // namespace bench
