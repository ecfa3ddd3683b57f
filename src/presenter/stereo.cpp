// TStereo: construction and destruction, the settings and their setters,
// activation and mode changes, and the bitmap fills.
#include "stereo.h"

#include <control/stereo_control.h>
#include <presenter/flip_thread.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <vcl/screen.h>
#include <win32/debug.h>
#include <win32/event.h>
#include <win32/gdi.h>
#include <win32/kernel.h>

#include <algorithm>
#include <cstdint>
#include <thread>

namespace {

// The mode numbers in the order a mode chooser lists them.
struct ModeName {
  const char* name;
  int number;
};
// A position in this list is not the mode number: "Blue/Red" stands at index 2 but is mode 4. The
// number has to be read from the entry itself.
constexpr ModeName kModeNames[] = {
    {"Default", 0},    {"Interlaced", 1}, {"Blue/Red", 4},
    {"Over/Under", 2}, {"Left/Right", 5}, {"Page Flipping", 3},
};

// Four threads take a pass's row loops about as far as the memory lets
// them; more only wait for it.
int DefaultCompositionThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 4u));
}

}  // namespace

TStereo::TStereo(TStereoControl* owner) : FControl(owner) {
  FRowWorkers = std::make_unique<BandPool>(DefaultCompositionThreads());
  LeftBitmap = NewStereoBitmap(2000, 1500);
  RightBitmap = NewStereoBitmap(2000, 1500);
  FFrameBitmap = NewStereoBitmap(Screen->Width(), Screen->Height());
  FCursorLeft = NewStereoBitmap(32, 32);
  FCursorRight = NewStereoBitmap(32, 32);
  FCursorShape = NewStereoBitmap(32, 32);
  // The anaglyph's work bitmaps take the eye images' format, so that their
  // filters run on 32-bit rows.
  FTintLeft = new TBitmap();
  FTintLeft->SetPixelFormat(pf32bit);
  FTintRight = new TBitmap();
  FTintRight->SetPixelFormat(pf32bit);
  FIconWork = new TBitmap();
  FViewLeft = new TBitmap();
  FViewLeft->SetPixelFormat(pf32bit);
  FViewRight = new TBitmap();
  FViewRight->SetPixelFormat(pf32bit);
  Modes = new TStringList();

  HCURSOR cursor = Screen->Cursors(FControl->Cursor());
  SetCursor(&cursor);
  Clear(-1, 3);
  FillModes();

  if (!AtDesignTime()) {
    FFlipThread = new TFlipThread(false);
    FFlipThread->SetOnFlip([this](int counter) { Flip(counter); });
    CreateFlipEvents();
  }
}

TStereo::~TStereo() {
  if (FFlipThread != nullptr) {
    // Once the callback is cleared no cycle runs any more, so nothing below
    // can be in use by the flip thread.
    FFlipThread->SetOnFlip(nullptr);
    delete FFlipThread;
    FFlipThread = nullptr;
  }
  if (FLeftFlipEvent != nullptr) CloseHandle(FLeftFlipEvent);
  if (FRightFlipEvent != nullptr) CloseHandle(FRightFlipEvent);
  delete LeftBitmap;
  delete RightBitmap;
  delete FFrameBitmap;
  delete FCursorLeft;
  delete FCursorRight;
  delete FCursorShape;
  delete FTintLeft;
  delete FTintRight;
  delete FIconWork;
  delete FViewLeft;
  delete FViewRight;
  delete Modes;
  DeleteBuffs();
}

bool TStereo::AtDesignTime() const {
  // The whole set is compared, so this holds only when csDesigning is the single flag; csDesigning
  // together with another state does not count.
  return FControl->ComponentState() == TComponentState{csDesigning};
}

// The caller owns the bitmap. At design time it has no pixels, so Is32 turns it down and Clear
// takes the canvas path.
TBitmap* TStereo::NewStereoBitmap(int width, int height) {
  auto* bitmap = new TBitmap();
  bitmap->SetPixelFormat(pf32bit);
  if (AtDesignTime()) {
    bitmap->SetSize(0, 0);
  } else {
    bitmap->SetSize(width, height);
  }
  // tmFixed makes black the transparent colour whatever the image holds; under tmAuto a pixel of
  // the bitmap would decide it.
  bitmap->SetTransparentColor(clBlack);
  bitmap->SetTransparentMode(tmFixed);
  return bitmap;
}

void TStereo::FillModes() {
  for (const ModeName& mode : kModeNames) {
    // The object slot carries the mode number itself, cast to a pointer. It points at nothing, so
    // it must not be dereferenced or freed, only cast back through intptr_t.
    Modes->AddObject(mode.name, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(mode.number)));
  }
}

// A failed creation is reported with the expression that failed, as an
// assertion would; the presenter goes on without that event, so its waits
// time out and page flipping shows nothing after its first image.
void TStereo::CreateFlipEvents() {
  // Manual-reset and initially unsignalled: once set, the event stays set until it is explicitly
  // reset. Since it is named, an event that already exists under that name is opened instead of a
  // new one being made.
  FLeftFlipEvent = CreateEventA(nullptr, TRUE, FALSE, kLeftFlipEventName);
  if (FLeftFlipEvent == nullptr) {
    OutputDebugStringA("Assertion failed: Events[0]=CreateEvent(NULL,TRUE,FALSE, LEFTFLIPEVENT) (properties, line 416)\n");
  }
  FRightFlipEvent = CreateEventA(nullptr, TRUE, FALSE, kRightFlipEventName);
  if (FRightFlipEvent == nullptr) {
    OutputDebugStringA("Assertion failed: Events[1]=CreateEvent(NULL,TRUE,FALSE,RIGHTFLIPEVENT) (properties, line 417)\n");
  }
}

// ---- Activation and mode ----------------------------------------------------------

// The flip thread runs in every active mode, but only page flipping puts its
// pages on the screen: in the other modes the cycle would show stale pages
// over the frame, so it shows nothing there.
void TStereo::SetActive(bool on) {
  SetShowPages(false);
  FActive = on;
  if (on) {
    FActive = FActive && CreateBuffs();
    FActiveComposition = FComposition;
    FActiveMode = FComposition == StereoComposition::kNone ? FMode : 0;
  } else {
    FActiveMode = 0;
    FActiveComposition = StereoComposition::kNone;
  }
  SetEyesDx(FEyesDx);
  UpdateCursor();
  Update(nullptr);
  // With a composition in effect the active mode is 0: no pages are shown.
  SetShowPages(FActive && FActiveMode == 3);
  if (FFlipThread != nullptr) FFlipThread->SetActive(FActive);
  FFrequency = 0;
  Paint();
}

void TStereo::SetShowPages(bool show) {
  {
    std::lock_guard lock(FSurfaceMutex);
    FShowPages = show;
  }
  if (show) FSurfacesReady.notify_all();
}

// Leaves the presenter inactive. The new mode reaches FActiveMode only with the next
// SetActive(true).
void TStereo::SetMode(int mode) {
  SetActive(false);
  FMode = mode;
  UpdateCursor();
  Update(nullptr);
  Paint();
}

void TStereo::SetComposition(StereoComposition composition) {
  SetActive(false);
  FComposition = composition;
  UpdateCursor();
  Update(nullptr);
  Paint();
}

// A device that reports no physical width leaves the distance at 0 pixels
// rather than dividing by zero.
void TStereo::SetEyesDx(int millimetres) {
  FEyesDx = millimetres;
  HDC dc = FControl->Canvas()->Handle();
  const int pixels = GetDeviceCaps(dc, HORZRES);
  const int sizeMm = GetDeviceCaps(dc, HORZSIZE);
  // 65 mm on a device 1920 pixels and 600 mm wide gives 65 * 1920 / 600 = 208 pixels, truncated
  // toward zero. The product is taken in 64 bits so that it cannot overflow an int.
  FEyesDxPixels = sizeMm != 0 ? static_cast<int>(static_cast<long long>(millimetres) * pixels / sizeMm) : 0;
  Update(nullptr);
}

// ---- Plain setters ------------------------------------------------------------------

void TStereo::SetWidth(int width) { FWidth = width != 0 ? width : FControl->Width(); }

// 0 takes the control's height at this moment; a later resize of the control is not followed. Like
// SetWidth, and unlike the setters below, this calls no Update.
void TStereo::SetHeight(int height) { FHeight = height != 0 ? height : FControl->Height(); }

void TStereo::SetColorLeft(TColor color) {
  FColorLeft = color;
  Update(nullptr);
}

void TStereo::SetColorRight(TColor color) {
  FColorRight = color;
  Update(nullptr);
}

void TStereo::SetSaveSizeX(bool value) {
  FSaveSizeX = value;
  Update(nullptr);
}

void TStereo::SetSaveSizeY(bool value) {
  FSaveSizeY = value;
  Update(nullptr);
}

void TStereo::SetReversed(bool value) {
  FReversed = value;
  Update(nullptr);
}

void TStereo::SetMonoPage(int page) {
  // Any value but 0 becomes 1, so the field holds only 0 or 1.
  FMonoPage = page != 0 ? 1 : 0;
  Update(nullptr);
}

void TStereo::SetLeftDx(int value) {
  FLeftDx = value;
  // With AutoUpdate off, several offsets can be changed in a row and followed by one Update from
  // the caller. The other three offset setters keep the same rule.
  if (FControl->AutoUpdate()) Update(nullptr);
}

void TStereo::SetLeftDy(int value) {
  FLeftDy = value;
  if (FControl->AutoUpdate()) Update(nullptr);
}

void TStereo::SetRightDx(int value) {
  FRightDx = value;
  if (FControl->AutoUpdate()) Update(nullptr);
}

void TStereo::SetRightDy(int value) {
  FRightDy = value;
  if (FControl->AutoUpdate()) Update(nullptr);
}

// The cursor setters go through UpdateCursor alone and do not look at AutoUpdate.
void TStereo::SetCursorColor(TColor color) {
  FCursorColor = color;
  UpdateCursor();
}

void TStereo::SetMouseDx(int value) {
  FMouseDx = value;
  UpdateCursor();
}

void TStereo::SetMouseDy(int value) {
  FMouseDy = value;
  UpdateCursor();
}

// ---- Bitmap fills ----------------------------------------------------------------------

void TStereo::Clear(int eye, int what) {
  const TColor color = FControl->GetColor();
  // Bit 2 of `what` selects the eye images, bit 1 the frame. `eye` matters only for the images: 0
  // fills the left one, 1 the right one, any other value both.
  if (what & 2) {
    LeftBitmap->Canvas()->Brush()->SetColor(color);
    RightBitmap->Canvas()->Brush()->SetColor(color);
    if (eye != 1) LeftBitmap->Canvas()->FillRect(TRect{0, 0, LeftBitmap->Width(), LeftBitmap->Height()});
    if (eye != 0) RightBitmap->Canvas()->FillRect(TRect{0, 0, RightBitmap->Width(), RightBitmap->Height()});
  }
  // While page flipping (mode 3) is active the frame bitmap is left as it is, even when bit 1 asks
  // for it.
  if ((what & 1) && !(FActive && FActiveMode == 3)) {
    const TRect whole{0, 0, FFrameBitmap->Width(), FFrameBitmap->Height()};
    if (pixel_rows::Is32(FFrameBitmap)) {
      pixel_rows::Fill(FFrameBitmap, whole, pixel_rows::PixelOf(color));
    } else {
      FFrameBitmap->Canvas()->Brush()->SetColor(color);
      FFrameBitmap->Canvas()->FillRect(whole);
    }
  }
}

// Writes 32-bit rows without asking Is32 first, so it relies on the frame keeping the pf32bit
// format the constructor gave it. `kept` is in frame coordinates; a count of 0 fills the whole
// frame.
void TStereo::ClearFrameOutside(const TRect* kept, int count) {
  pixel_rows::FillOutside(FFrameBitmap, TRect{0, 0, FFrameBitmap->Width(), FFrameBitmap->Height()}, kept, count,
                          pixel_rows::PixelOf(FControl->GetColor()));
}

TRect TStereo::LeftShowRect() const {
  // The rectangle is copied out under the mutex, so a writer holding the same mutex cannot change
  // some of its edges during the copy.
  std::lock_guard lock(FSurfaceMutex);
  return FLeftShowRect;
}

TRect TStereo::RightShowRect() const {
  std::lock_guard lock(FSurfaceMutex);
  return FRightShowRect;
}
