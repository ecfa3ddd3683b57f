#include "snapshot.h"

#include "form_values.h"
#include "form_window.h"
#include "image_file.h"
#include "photo_input.h"
#include "stereo_actions.h"

#include <presenter/stereo.h>
#include <vcl/application.h>
#include <vcl/exceptions.h>
#include <vsync/flip_events.h>
#include <win32/scanout.h>
#include <win32/screen.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pairdemo {
namespace {

// What stops a snapshot, with the sentence the user sees.
class SnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds the waits for the flip thread, so that a broken engine ends the
// program with a message instead of hanging it; nothing here is timed.
constexpr auto kFlipPatience = std::chrono::seconds(10);

// --screen gives the desktop's mode; its size in millimetres stays the
// setting's, whose problems are said as the desktop says them when it reads
// the setting itself.
win32::ScreenMode PrepareScreen(const SnapshotOptions& options, std::ostream& errors) {
  if (options.screen) {
    std::vector<std::string> problems;
    win32::ScreenMode mode = win32::ParseScreenSettings(nullptr, std::getenv("DUOPANEL_SCREEN_MM"), &problems);
    for (const std::string& problem : problems) errors << "duopanel: " << problem << "\n";
    mode.width = options.screen->width;
    mode.height = options.screen->height;
    mode.bitsPerPixel = options.screen->bitsPerPixel;
    if (!win32::ConfigureScreen(mode)) throw SnapshotError("the desktop cannot take the mode given by --screen");
  }
  return win32::GetScreenMode();
}

// The control goes where the form puts it on the screen, moved in as far
// as its size needs.
RECT PlaceOnScreen(const ClientSize& size, const win32::ScreenMode& screen) {
  if (size.width > screen.width || size.height > screen.height)
    throw SnapshotError("--size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                        " does not fit the " + std::to_string(screen.width) + "x" +
                        std::to_string(screen.height) + " desktop; give a larger --screen");
  const int left = std::min(kFormLeft + kControlLeft, screen.width - size.width);
  const int top = std::min(kFormTop + kControlTop, screen.height - size.height);
  return RECT{left, top, left + size.width, top + size.height};
}

void LoadPair(TStereoControl& control, const SnapshotOptions& options) {
  try {
    const PhotoSource source = options.pairFile.empty()
                                   ? PhotoSource{options.leftFile, options.rightFile, {}, {}}
                                   : PhotoSource{{}, {}, options.pairFile, options.layout};
    ShowPhoto(control, ReadPhoto(source), options.fit);
  } catch (const Exception& error) {
    throw SnapshotError("cannot load the stereo pair: " + error.Message());
  }
}

// The options, each through the handler that makes the same choice, in the
// order a person would make them: the mode first (choosing one stops
// stereo output), the settings, and "Stereo" last.
void ApplyOptions(TStereoControl& control, const SnapshotOptions& options) {
  TStereo& engine = *control.Stereo;
  if (options.mode) ChooseVideoMode(control, *options.mode);
  if (options.composition) ChooseComposition(control, *options.composition);
  if (options.colorLeft || options.colorRight)
    ChooseEyeColors(control, options.colorLeft.value_or(engine.ColorLeft()),
                    options.colorRight.value_or(engine.ColorRight()));
  if (options.color) ChooseCursorColors(control, engine.CursorColor(), *options.color);
  if (options.leftDx || options.leftDy || options.rightDx || options.rightDy)
    ApplyEyeOffsets(control, EyeOffsets{options.leftDx.value_or(engine.LeftDx()),
                                        options.leftDy.value_or(engine.LeftDy()),
                                        options.rightDx.value_or(engine.RightDx()),
                                        options.rightDy.value_or(engine.RightDy())});
  if (options.mouseDx || options.mouseDy)
    ApplyCursorDepth(control, options.mouseDx.value_or(engine.MouseDx()), options.mouseDy.value_or(engine.MouseDy()));
  if (options.eyesDx) engine.SetEyesDx(*options.eyesDx);
  if (options.reversed) engine.SetReversed(true);
  if (options.monoPage) engine.SetMonoPage(*options.monoPage);
  if (options.saveSizeX && *options.saveSizeX != engine.SaveSizeX()) ToggleSaveSizeX(control);
  if (options.saveSizeY && *options.saveSizeY != engine.SaveSizeY()) ToggleSaveSizeY(control);
  if (options.active) SwitchStereo(control, true);
}

void WaitForFlips(const TStereo& engine, int count, const char* what) {
  const auto giveUp = std::chrono::steady_clock::now() + kFlipPatience;
  while (engine.FlipCount() < count) {
    if (std::chrono::steady_clock::now() > giveUp)
      throw SnapshotError(std::string("page flipping showed no ") + what + " image");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// One flip cycle, as the video synchronisation would announce it: the
// right eye's moment, then the left eye's, each awaited until the flip
// thread has shown its image. The screen then shows the left eye.
void RunOneFlipCycle(TStereoControl& control, const std::function<void()>& beforeCycle) {
  TStereo& engine = *control.Stereo;
  // The first cycle after activation shows the left image without waiting.
  WaitForFlips(engine, 1, "first");
  beforeCycle();

  std::string problem;
  vsync::FlipEvents events = vsync::FlipEvents::Open(&problem);
  if (!events.Valid()) throw SnapshotError("cannot announce a flip: " + problem);
  const int shown = engine.FlipCount();
  events.Announce(vsync::Eye::kRight);
  WaitForFlips(engine, shown + 1, "right");
  events.Announce(vsync::Eye::kLeft);
  WaitForFlips(engine, shown + 2, "left");
  events.ResetBoth();
}

RECT ClientAreaOnScreen(TStereoControl& control) {
  const TPoint origin = control.ClientOrigin();
  const TRect client = control.ClientRect();
  return RECT{origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
}

void WriteImage(const SnapshotOptions& options, const win32::ScanOutImage& image) {
  std::string problem;
  const bool written = options.format == ImageFormat::Png ? WritePng(options.output, image, &problem)
                                                          : WriteBmp(options.output, image, &problem);
  if (!written) throw SnapshotError(problem);
}

void TakeSnapshot(const SnapshotOptions& options, std::ostream& errors) {
  const win32::ScreenMode screen = PrepareScreen(options, errors);
  const ClientSize size = options.size.value_or(ClientSize{kControlWidth, kControlHeight});
  const RECT place = PlaceOnScreen(size, screen);

  const FormWindow form;
  auto control = MakeFormControl(form.Handle(), place.left, place.top, size.width, size.height);
  if (control->Stereo == nullptr || control->Glasses == nullptr)
    throw SnapshotError("the stereo control made no engine");
  LoadPair(*control, options);
  PushInitialChoices(*control, InitialVideoMode(*control));
  ApplyOptions(*control, options);
  Application->ProcessMessages();  // the paints the window would have had by now

  auto drawCursor = [&] {
    if (options.cursor) control->Stereo->DrawCursor(options.cursor->x, options.cursor->y, true);
  };
  if (control->Stereo->Active() && control->Stereo->ActiveMode() == 3)
    RunOneFlipCycle(*control, drawCursor);
  else
    drawCursor();

  WriteImage(options, win32::ScanOut(ClientAreaOnScreen(*control)));
}

}  // namespace

int RunSnapshot(const SnapshotOptions& options, std::ostream& errors) {
  try {
    TakeSnapshot(options, errors);
    return 0;
  } catch (const SnapshotError& error) {
    errors << "pairdemo: " << error.what() << "\n";
  } catch (const Exception& error) {
    errors << "pairdemo: " << error.Message() << "\n";
  } catch (const std::exception& error) {
    errors << "pairdemo: " << error.what() << "\n";
  }
  return 1;
}

}  // namespace pairdemo
