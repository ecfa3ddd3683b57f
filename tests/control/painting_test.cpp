// Painting, colour, icons, palette, cursor and the cursor timer.
#include "control_fixture.h"

#include <presenter/stereo.h>

#include <vcl/mouse.h>
#include <win32/gdi.h>
#include <win32/paint.h>
#include <win32/screen.h>

#include <vector>

namespace control_test {
namespace {

// A TColor (0x00BBGGRR) as the scan-out shows it (0x00RRGGBB).
constexpr std::uint32_t Seen(TColor color) {
  // Red and blue change places and green stays. kYellow 0x0000FFFF has red FF and green FF, so it
  // becomes 0xFFFF00; kTeal 0x00808000 has no red and becomes 0x008080. The top byte is masked
  // off, so only plain colours can be converted, not system colours such as clBtnFace.
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

constexpr TColor kTeal = 0x00808000;
constexpr TColor kRed = 0x000000FF;
constexpr TColor kYellow = 0x0000FFFF;

// The lParam of a mouse message at client point (x, y).
LPARAM MouseAt(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

void Fill(TBitmap* bitmap, TColor color) {
  bitmap->Canvas()->Brush()->SetColor(color);
  // FillRect leaves out the right and bottom edges, so a rectangle ending at Width and Height
  // covers exactly the whole bitmap. This changes only the bitmap; the screen stays as it was
  // until something paints.
  bitmap->Canvas()->FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()});
}

using Painting = ControlTest;

TEST_F(Painting, AtDesignTimeTheControlShowsItsColour) {
  auto control = DesignTimeControl();
  control->SetColor(kTeal);
  // InvalidateRect only marks the window as needing paint. UpdateWindow then has it painted before
  // returning, so the pixels can be read at once without a message loop.
  InvalidateRect(control->Handle(), nullptr, TRUE);
  UpdateWindow(control->Handle());
  EXPECT_EQ(SeenAt(0, 0), Seen(kTeal));
  // Together with (0, 0) this checks opposite corners, so a fill that stops short of the last
  // column or row is noticed.
  EXPECT_EQ(SeenAt(kWidth - 1, kHeight - 1), Seen(kTeal));
}

TEST_F(Painting, AtRunTimeThePresenterDrawsTheMonoView) {
  auto control = LoadedControl();
  Fill(control->Stereo->LeftBitmap, kRed);
  control->Paint();
  EXPECT_EQ(SeenAt(0, 0), Seen(kRed));
  EXPECT_EQ(SeenAt(kWidth - 1, kHeight - 1), Seen(kRed));
}

// Repaint and Update with the 3D engine inactive are Paint.
TEST_F(Painting, RepaintAndUpdatePaintTheFrame) {
  auto control = LoadedControl();
  Fill(control->Stereo->LeftBitmap, kRed);
  control->Repaint();
  EXPECT_EQ(SeenAt(3, 3), Seen(kRed));
  // A second colour is needed here: with red again, the check after Update would pass on what
  // Repaint had left.
  Fill(control->Stereo->LeftBitmap, kYellow);
  control->Update();
  EXPECT_EQ(SeenAt(3, 3), Seen(kYellow));
}

// OnLoaded fires before the loaded flag is set, so a Repaint there does
// nothing even though the presenter and the window exist.
TEST_F(Painting, RepaintDoesNothingUntilLoadedHasFinished) {
  auto control = NewControl();
  std::uint32_t seenInOnLoaded = 0;
  // Must be set before Load, which fires the event. The ASSERT inside leaves only the lambda, but
  // it still marks the test as failed.
  control->OnLoaded = [&](TObject*) {
    ASSERT_NE(control->Stereo, nullptr);
    Fill(control->Stereo->LeftBitmap, kRed);
    control->Repaint();
    // Sampled inside the handler, because anything painted later in Load would hide what this
    // Repaint did.
    seenInOnLoaded = SeenAt(3, 3);
  };
  Load(*control);
  EXPECT_NE(seenInOnLoaded, Seen(kRed));
  // The bitmap is still red from the handler, so the same call with the same content now shows it;
  // only the end of Loaded lies between.
  control->Repaint();
  EXPECT_EQ(SeenAt(3, 3), Seen(kRed));
}

TEST_F(Painting, SetColorRecomposesWithTheNewColour) {
  auto control = LoadedControl();
  control->Stereo->SetLeftDx(10);  // the first ten columns show the control's colour
  // Nothing is repainted by hand between this and the pixel check, so SetColor itself has to bring
  // the new colour to the screen. Column 2 lies within the ten uncovered ones.
  control->SetColor(kTeal);
  EXPECT_EQ(control->GetColor(), kTeal);
  EXPECT_EQ(control->Color(), kTeal);
  EXPECT_EQ(SeenAt(2, 5), Seen(kTeal));
}

TEST_F(Painting, SetColorKeepsSystemColours) {
  auto control = LoadedControl();
  control->SetColor(clBtnFace);
  // The symbolic value must come back as it was set, not resolved to the RGB it stands for at the
  // moment.
  EXPECT_EQ(control->GetColor(), clBtnFace);
}

using Icons = ControlTest;

// An 8 x 8 yellow icon whose bottom-left pixel, black, is its transparent
// colour.
std::unique_ptr<TBitmap> YellowIcon() {
  auto icon = std::make_unique<TBitmap>();
  // With 32 bits a pixel the colours are stored exactly, so tests can compare them for equality.
  icon->SetPixelFormat(pf32bit);
  icon->SetSize(8, 8);
  Fill(icon.get(), kYellow);
  // Row 7 is the last of the eight. tmAuto takes the transparent colour from this corner, so black
  // drops out and yellow is drawn.
  icon->Canvas()->SetPixel(0, 7, clBlack);
  return icon;
}

TEST_F(Icons, SetIconCopiesThePictureAndNullKeepsIt) {
  TStereoControl control(nullptr);
  auto icon = YellowIcon();
  // Switched off in the source, so the checks below show that the control's icons stay transparent
  // whatever the assigned picture says.
  icon->SetTransparent(false);
  control.SetIconLeft(icon.get());
  control.SetIconRight(icon.get());
  for (TBitmap* own : {control.IconLeft(), control.IconRight()}) {
    EXPECT_NE(own, icon.get());
    EXPECT_EQ(own->Width(), 8);
    EXPECT_EQ(own->Canvas()->GetPixel(3, 3), kYellow);
    EXPECT_TRUE(own->Transparent());
    EXPECT_EQ(own->TransparentMode(), tmAuto);
  }
  control.SetIconLeft(nullptr);
  EXPECT_EQ(control.IconLeft()->Width(), 8);
}

TEST_F(Icons, ShowIconDrawsTheLeftIconIntoTheMonoView) {
  auto control = LoadedControl();
  Fill(control->Stereo->LeftBitmap, kRed);
  auto icon = YellowIcon();
  control->SetIconLeft(icon.get());
  control->SetShowIcon(true);
  EXPECT_TRUE(control->ShowIcon());
  // Read without a Repaint: SetShowIcon has to recompose the view by itself, both here and when
  // the icon is switched off again.
  EXPECT_EQ(SeenAt(3, 3), Seen(kYellow));
  EXPECT_EQ(SeenAt(0, 7), Seen(kRed));  // the transparent pixel
  // Outside the 8 x 8 icon the picture is untouched.
  EXPECT_EQ(SeenAt(20, 20), Seen(kRed));
  control->SetShowIcon(false);
  EXPECT_EQ(SeenAt(3, 3), Seen(kRed));
}

using Palette = ControlTest;

TEST_F(Palette, OnAPaletteDisplayLoadedCopiesTheSystemPalette) {
  // Comes before LoadedControl, since the screen may only be restarted while no control exists.
  ResetScreen(8);
  // Taken before the control is made, so the comparison is with the palette the system had
  // beforehand.
  const std::vector<PALETTEENTRY> system = win32::GetSystemPalette();
  auto control = LoadedControl();
  HPALETTE palette = control->GetPalette();
  ASSERT_NE(palette, nullptr);
  std::vector<PALETTEENTRY> entries(256);
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries.data()), 256u);
  ASSERT_EQ(system.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(entries[i].peRed, system[i].peRed) << i;
    EXPECT_EQ(entries[i].peGreen, system[i].peGreen) << i;
    EXPECT_EQ(entries[i].peBlue, system[i].peBlue) << i;
  }
}

// SetPalette takes no ownership: the host's palette outlives the control,
// and the control's own palette goes with the control.
TEST_F(Palette, APaletteTheHostSetsStaysTheHosts) {
  ResetScreen(8);
  auto control = LoadedControl();
  HPALETTE own = control->GetPalette();
  ASSERT_NE(own, nullptr);

  // LOGPALETTE already holds one entry, so 16 colours need room for 15 more. The vector starts
  // zeroed, which makes every entry black; the colours don't matter here, only whether the palette
  // survives.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 15 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 16;
  HPALETTE hosts = CreatePalette(logical);
  control->SetPalette(hosts);
  EXPECT_EQ(control->GetPalette(), hosts);
  control.reset();

  PALETTEENTRY entry{};
  // The count returned tells whether a handle is still alive: one entry is read from the host's
  // palette, none from the control's deleted one.
  EXPECT_EQ(GetPaletteEntries(hosts, 0, 1, &entry), 1u);
  EXPECT_EQ(GetPaletteEntries(own, 0, 1, &entry), 0u);
  // The control left this palette alone, so the test deletes it.
  DeleteObject(hosts);
}

using CursorFollowing = ControlTest;

TEST_F(CursorFollowing, TheTimerPassesTheMousePositionInClientCoordinates) {
  auto control = LoadedControl();
  // The host window covers the screen, so the control's offset is all that separates the two
  // systems: screen (65, 65) less (40, 30) gives client (25, 35).
  Mouse->SetCursorPos(TPoint{kLeft + 25, kTop + 35});
  control->OnTimer(nullptr);
  EXPECT_EQ(control->Stereo->MouseX(), 25);
  EXPECT_EQ(control->Stereo->MouseY(), 35);
  // Outside the control too.
  Mouse->SetCursorPos(TPoint{kLeft - 15, kTop + 5});
  control->OnTimer(nullptr);
  // Screen x is 40 - 15 = 25, which is 15 left of the control; the position is passed on negative,
  // not clamped to 0.
  EXPECT_EQ(control->Stereo->MouseX(), -15);
}

TEST_F(CursorFollowing, WithoutStereoCursorNeitherTimerNorMouseDrawIt) {
  auto control = LoadedControl([](TStereoControl& c) { c.SetStereoCursor(false); });
  // The starting position is recorded rather than assumed, so the test only claims that it doesn't
  // change.
  const int x = control->Stereo->MouseX(), y = control->Stereo->MouseY();
  int moves = 0;
  control->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  Mouse->SetCursorPos(TPoint{kLeft + 25, kTop + 35});
  control->OnTimer(nullptr);
  control->Perform(WM_MOUSEMOVE, 0, MouseAt(30, 40));
  EXPECT_EQ(moves, 1);  // the event still fires
  EXPECT_EQ(control->Stereo->MouseX(), x);
  EXPECT_EQ(control->Stereo->MouseY(), y);
}

TEST_F(CursorFollowing, AMouseMoveDrawsTheCursorAndFiresTheEvent) {
  auto control = LoadedControl();
  int moves = 0;
  control->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    ++moves;
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
  };
  // The real mouse is not moved and the timer is not called, so the presenter's position can only
  // come from the message. Perform handles it before returning.
  control->Perform(WM_MOUSEMOVE, 0, MouseAt(30, 40));
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(control->Stereo->MouseX(), 30);
  EXPECT_EQ(control->Stereo->MouseY(), 40);
}

// Copies the pixels out row by row, so a later comparison holds even if the same bitmap is redrawn
// in between.
std::vector<TColor> PixelsOf(TBitmap* bitmap) {
  std::vector<TColor> pixels;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) pixels.push_back(bitmap->Canvas()->GetPixel(x, y));
  return pixels;
}

// The stereo cursor takes the new shape; the window's own cursor stays
// hidden.
TEST_F(CursorFollowing, SetCursorGivesThePresenterTheShapeAndLeavesTheWindowCursor) {
  auto control = LoadedControl();
  const std::vector<TColor> arrow = PixelsOf(control->Stereo->CursorShape());
  control->SetCursor(crCross);
  EXPECT_EQ(control->Cursor(), crCross);
  EXPECT_EQ(control->TCustomControl::Cursor(), crNone);
  EXPECT_NE(PixelsOf(control->Stereo->CursorShape()), arrow);
}

}  // namespace
}  // namespace control_test
