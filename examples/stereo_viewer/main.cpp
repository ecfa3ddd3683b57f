// stereo_viewer: shows a stereo pair in duopanel's stereo control, inside
// an FLTK window, row-interlaced.
//
//   stereo_viewer LEFT.bmp RIGHT.bmp                  in a window
//   stereo_viewer LEFT.bmp RIGHT.bmp --snapshot OUT.bmp   without a display
#include <FL/Fl_Double_Window.H>
#include <control/stereo_control.h>
#include <host/control_view.h>
#include <host/host_session.h>
#include <package/package.h>
#include <presenter/stereo.h>
#include <vcl/bitmap.h>
#include <vcl/component_loader.h>
#include <vcl/exceptions.h>
#include <win32/scanout.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The size is shared by the control, the window, the view and the snapshot's rectangle, so these
// stay in step.
constexpr int kWidth = 400, kHeight = 300, kInterlaced = 1;

std::unique_ptr<TStereoControl> ShowPair(const char* left, const char* right) {
  auto control = std::make_unique<TStereoControl>(nullptr);
  control->SetBounds(0, 0, kWidth, kHeight);
  // Loading comes before any use of Stereo, since it is the load that makes the control's engine.
  TComponentLoader::Load(control.get(), [&] { control->SetStereoCursor(false); });
  control->Stereo->LeftBitmap->LoadFromFile(left);
  control->Stereo->RightBitmap->LoadFromFile(right);
  control->Stereo->SetMode(kInterlaced);
  control->Stereo->SetActive(true);
  return control;
}

// The control as a person sees it, into a 32-bit BMP file.
void Snapshot(TStereoControl& control, const std::string& file) {
  // Reads the desktop at the control's place instead of the two loaded bitmaps, so the file holds
  // the interlaced result.
  const TPoint origin = control.ClientOrigin();
  const win32::ScanOutImage seen = win32::ScanOut(RECT{origin.x, origin.y, origin.x + kWidth, origin.y + kHeight});
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(seen.width, seen.height);
  // The source rows are packed, four bytes a pixel: at width 400, row 2 starts at pixel 800 and
  // 1600 bytes are copied. The pf32bit format above gives each target row that room.
  for (int y = 0; y < seen.height; ++y) std::memcpy(picture.ScanLine(y), &seen.pixels[y * seen.width], seen.width * 4);
  picture.SaveToFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  // argv[3] is read only once argc is known to be 5, and from here on argc == 3 means window mode.
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--snapshot")) {
    std::cerr << "usage: stereo_viewer LEFT.bmp RIGHT.bmp [--snapshot OUT.bmp]\n";
    return 2;
  }
  duopanel::Initialize();
  int status = 0;
  try {
    std::string problem;
    // Opened only for window mode. Declared first in the block, the session outlives the window
    // and the control.
    auto session = argc == 3 ? host::HostSession::Open(&problem) : nullptr;
    if (argc == 3 && !session) throw Exception(problem);
    Fl_Double_Window window(kWidth, kHeight, "stereo_viewer");
    // Created while the window is still the current group, so the window takes it as a child and
    // deletes it.
    auto* view = new host::ControlView(0, 0, kWidth, kHeight);
    window.end();
    auto control = ShowPair(argv[1], argv[2]);
    view->SetControl(control.get());
    if (session) {
      window.show();
      status = session->Run();
    } else {
      Snapshot(*control, argv[4]);
    }
  } catch (const Exception& error) {
    std::cerr << "stereo_viewer: " << error.Message() << "\n";
    status = 1;
  }
  // Runs after the try block has destroyed the control, window and session, on the error path too.
  duopanel::Finalize();
  return status;
}
