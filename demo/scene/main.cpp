// scenedemo: duopanel's stereo control with its 3D engine enabled, in an
// FLTK window: the default scene (sky, ground, two lights) with the models
// named on the command line. A click names the object under the pointer;
// the arrow keys move the camera (left and right, forward and back).
//
//   scenedemo fels.3ds cube.x                           in a window
//   scenedemo --model fels.3ds --snapshot out.png       without a display
//
// See scene_options.h for every option.
#include "end_on_signals.h"
#include "image_file.h"
#include "program_folder.h"
#include "scene_options.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <control/stereo_control.h>
#include <host/control_view.h>
#include <host/host_session.h>
#include <objects/d3_visual.h>
#include <package/package.h>
#include <properties/d3_camera_prop.h>
#include <vcl/component_loader.h>
#include <vcl/exceptions.h>
#include <win32/keyboard_input.h>
#include <win32/scanout.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kStatusHeight = 24;
constexpr double kFrameSeconds = 1.0 / 30;

// An enabled control of the options' size, rendering its scene shaded with
// sky and ground shown.
std::unique_ptr<TStereoControl> SceneControl(const scenedemo::SceneOptions& options) {
  auto control = std::make_unique<TStereoControl>(nullptr);
  control->SetBounds(0, 0, options.width, options.height);
  TComponentLoader::Load(control.get(), [&] { control->SetStereoCursor(false); });
  control->D3()->SetEnabled(true);
  control->Sync_2D_3D();
  if (control->Scene == nullptr || control->Camera() == nullptr) throw Exception("the 3D scene could not be made");
  control->D3()->SetFill(flShaded);
  control->D3()->SetActive(true);
  control->Camera()->SetShowSky(true);
  control->Camera()->SetShowGround(true);
  return control;
}

// Loads the models side by side along x, centred on the origin, and returns
// the radius of the largest (1 without models).
float ShowModels(TStereoControl& control, const std::vector<std::string>& files) {
  std::vector<TD3Visual*> shown;
  float widest = 0, width = 0;
  for (const std::string& file : files) {
    TD3Visual* visual = control.Visuals[control.Visuals.Add(AnsiString(file))];
    const float radius = std::max(visual->FRadius, 0.001f);
    shown.push_back(visual);
    widest = std::max(widest, radius);
    width += 2 * radius;
  }
  width += 0.2f * width / std::max<std::size_t>(shown.size(), 1);
  float left = -width / 2;
  for (TD3Visual* visual : shown) {
    const float radius = std::max(visual->FRadius, 0.001f);
    const D3DVECTOR c = visual->FCenter;
    visual->SetPosition({left + radius - c.x, -c.y, -c.z});
    left += 2.2f * radius;
  }
  return shown.empty() ? 1 : std::max(widest, width / 2);
}

// Places the camera and sizes its back plane (and with it sky and ground)
// well beyond the models.
void PlaceCamera(TStereoControl& control, D3DVECTOR at) {
  const float distance = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
  control.Camera()->SetBack(std::max(100.0f, 20 * distance));
  control.Camera()->Position()->SetVector(at);
}

void WriteSnapshot(TStereoControl& control, const std::string& file) {
  control.Repaint();
  control.Repaint();  // the scene has moved one tick and shows its first frame
  const TPoint origin = control.ClientOrigin();
  const RECT area{origin.x, origin.y, origin.x + control.Width(), origin.y + control.Height()};
  std::string error;
  if (!pairdemo::WritePng(file, win32::ScanOut(area), &error)) throw Exception(error);
}

// The interactive part: picking, the camera keys and the frame timer.
class SceneWindow {
 public:
  SceneWindow(TStereoControl& control, host::ControlView& view, Fl_Box& status, float step)
      : control_(control), view_(view), status_(status), step_(step) {
    control_.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { Pick(x, y); };
    control_.OnKeyDown = [this](TObject*, WORD& key, TShiftState) { Move(key); };
    Fl::add_timeout(kFrameSeconds, &SceneWindow::Tick, this);
  }
  ~SceneWindow() { Fl::remove_timeout(&SceneWindow::Tick, this); }
  SceneWindow(const SceneWindow&) = delete;
  SceneWindow& operator=(const SceneWindow&) = delete;

 private:
  static void Tick(void* self) {
    auto* window = static_cast<SceneWindow*>(self);
    window->control_.Repaint();
    window->view_.Refresh();
    Fl::repeat_timeout(kFrameSeconds, &SceneWindow::Tick, self);
  }

  void Pick(int x, int y) {
    TD3Visual* picked = control_.GetObjectA(x, y);
    control_.Setd3Selected(picked);
    text_ = picked != nullptr ? "Picked: " + std::string(picked->FName) : std::string("Nothing there");
    status_.label(text_.c_str());
    std::printf("%s\n", text_.c_str());
    std::fflush(stdout);
  }

  void Move(WORD key) {
    TD3Vector* at = control_.Camera()->Position();
    switch (key) {
      case VK_LEFT: at->SetX(at->x() - step_); break;
      case VK_RIGHT: at->SetX(at->x() + step_); break;
      case VK_UP: at->SetZ(at->z() + step_); break;
      case VK_DOWN: at->SetZ(at->z() - step_); break;
      default: return;
    }
  }

  TStereoControl& control_;
  host::ControlView& view_;
  Fl_Box& status_;
  float step_;
  std::string text_;
};

int Run(const scenedemo::SceneOptions& options) {
  std::string problem;
  auto session = options.snapshot ? nullptr : host::HostSession::Open(&problem);
  if (!options.snapshot && !session) throw Exception(problem);

  Fl_Double_Window window(options.width, options.height + kStatusHeight, "scenedemo");
  auto* view = new host::ControlView(0, 0, options.width, options.height);
  auto* status = new Fl_Box(0, options.height, options.width, kStatusHeight, "Click an object to name it");
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  window.end();

  auto control = SceneControl(options);
  const float size = ShowModels(*control, options.models);
  PlaceCamera(*control, options.camera.value_or(D3DVECTOR{0, size * 0.25f, -3.5f * size}));
  view->SetControl(control.get());
  if (options.snapshot) {
    WriteSnapshot(*control, *options.snapshot);
    return 0;
  }
  SceneWindow scene(*control, *view, *status, size / 10);
  // Ended by a signal as after a close: the control then ends the glasses
  // driver it started and its threads in order.
  const pairdemo::EndOnSignals endOnSignals;
  window.show();
  return session->Run();
}

}  // namespace

int main(int argc, char** argv) {
  pairdemo::PutProgramFolderOnPath();
  scenedemo::SceneOptions options;
  std::string error;
  if (!scenedemo::ParseSceneOptions(argc, argv, &options, &error)) {
    std::cerr << "scenedemo: " << error << "\n" << scenedemo::kSceneUsage;
    return 2;
  }
  duopanel::Initialize();
  int status = 0;
  try {
    status = Run(options);
  } catch (const Exception& failure) {
    std::cerr << "scenedemo: " << failure.Message() << "\n";
    status = 1;
  }
  duopanel::Finalize();
  return status;
}
