/*
 * Checks how a Win32 cursor handle is turned into something FLTK can show. LookOfCursor sorts a
 * handle into a standard FLTK cursor, an image or hidden, PixelsOfCursor gives the RGBA pixels and
 * hot spot behind an image, and CurrentCursorLook applies the same choice to the cursor set now,
 * counting whether it is shown. The image tests compare pixels with the cursor's masks, for
 * built-in shapes and for a colour cursor made here.
 */
#include "host/cursor_look.h"

#include <gtest/gtest.h>

#include <win32/cursor_position.h>
#include <win32/gdi.h>
#include <win32/icons.h>

namespace {

using host::CursorLook;
using win32::CursorShape;

struct StandardCase {
  CursorShape shape;
  Fl_Cursor expected;
};

class StandardCursorLook : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardCursorLook, ShapesXKnowsUseItsCursor) {
  const CursorLook look = host::LookOfCursor(win32::StandardCursorHandle(GetParam().shape));
  EXPECT_EQ(look.kind, CursorLook::Kind::Standard);
  EXPECT_EQ(look.standard, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StandardCursorLook,
                         ::testing::Values(StandardCase{CursorShape::Arrow, FL_CURSOR_ARROW},
                                           StandardCase{CursorShape::Cross, FL_CURSOR_CROSS},
                                           StandardCase{CursorShape::IBeam, FL_CURSOR_INSERT},
                                           StandardCase{CursorShape::SizeNWSE, FL_CURSOR_NWSE},
                                           StandardCase{CursorShape::SizeAll, FL_CURSOR_MOVE},
                                           StandardCase{CursorShape::Wait, FL_CURSOR_WAIT},
                                           StandardCase{CursorShape::Hand, FL_CURSOR_HAND}),
                         [](const auto& info) {
                           // The shape's name becomes part of the test's name, so a failure tells
                           // which shape it was.
                           return std::string(win32::CursorShapeName(info.param.shape));
                         });

// A null handle is a valid cursor setting in Win32, meaning no cursor, and not an error.
TEST(CursorLook, NoCursorShowsNone) { EXPECT_EQ(host::LookOfCursor(nullptr).kind, CursorLook::Kind::Hidden); }

// Shapes without an X cursor show their own masks: every pixel of the image
// is what the masks say it is.
TEST(CursorLook, OtherShapesShowTheirMasksAsAnImage) {
  for (CursorShape shape : {CursorShape::Drag, CursorShape::No, CursorShape::UpArrow}) {
    SCOPED_TRACE(std::string(win32::CursorShapeName(shape)));
    const CursorLook look = host::LookOfCursor(win32::StandardCursorHandle(shape));
    ASSERT_EQ(look.kind, CursorLook::Kind::Image);
    const win32::CursorImage& masks = win32::StandardCursor(shape);
    const auto pixels = host::PixelsOfCursor(win32::StandardCursorHandle(shape));
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 32);
    ASSERT_EQ(pixels->height, 32);
    EXPECT_EQ(pixels->hotSpot.x, masks.hotSpot.x);
    EXPECT_EQ(pixels->hotSpot.y, masks.hotSpot.y);
    EXPECT_EQ(look.image->HotSpot().x, masks.hotSpot.x);
    EXPECT_EQ(look.image->Image().w(), 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Four bytes a pixel in rows of 32, top row first; p[3] is the alpha.
        const std::uint8_t* p = &pixels->rgba[(y * 32 + x) * 4];
        switch (masks.PixelAt(x, y)) {
          case win32::CursorPixel::Black:
          // RGBA cannot invert what lies beneath, so inverted pixels are expected as opaque black,
          // the same as black ones.
          case win32::CursorPixel::Inverted:
            ASSERT_EQ(p[3], 255) << x << "," << y;
            ASSERT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
            break;
          case win32::CursorPixel::White:
            ASSERT_EQ(p[3], 255) << x << "," << y;
            // The sum reaches 765 only if all three channels are 255, just as a sum of 0 above
            // means that all three are 0.
            ASSERT_EQ(p[0] + p[1] + p[2], 3 * 255) << x << "," << y;
            break;
          case win32::CursorPixel::Transparent: ASSERT_EQ(p[3], 0) << x << "," << y; break;
        }
      }
    }
  }
}

// A colour cursor of the program's own: AND mask plus colour image.
TEST(CursorLook, ColourCursorsKeepTheirColours) {
  constexpr int kSide = 8;
  std::vector<std::uint8_t> andBits(kSide * 2, 0);                       // rows of 2 bytes: 1 bit a pixel
  // CreateBitmap takes rows padded to 16 bits, so the 8 pixels of row y are in byte y * 2 and the
  // byte after it is padding.
  for (int y = 0; y < kSide; ++y) andBits[y * 2] = y < 4 ? 0x00 : 0xFF;  // bottom half transparent
  HBITMAP mask = CreateBitmap(kSide, kSide, 1, 1, andBits.data());
  std::vector<std::uint32_t> colour(kSide * kSide, 0x00FF8000);  // orange, 0x00RRGGBB
  for (int x = 0; x < kSide; ++x) colour[7 * kSide + x] = 0;     // black under AND 1: transparent
  HBITMAP image = CreateBitmap(kSide, kSide, 1, 32, colour.data());
  // FALSE makes it a cursor rather than an icon, so the hot spot (2, 3) counts.
  ICONINFO info{FALSE, 2, 3, mask, image};
  HCURSOR cursor = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the caller still owns these and can delete them
  // before the cursor is used.
  DeleteObject(mask);
  DeleteObject(image);
  ASSERT_NE(cursor, nullptr);

  const auto pixels = host::PixelsOfCursor(cursor);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->hotSpot.x, 2);
  EXPECT_EQ(pixels->hotSpot.y, 3);
  // Pixel (1, 1) has AND 0, so it shows its colour: 0x00FF8000 gives red 255, green 128, blue 0,
  // opaque.
  const std::uint8_t* top = &pixels->rgba[(1 * kSide + 1) * 4];
  EXPECT_EQ((std::array<int, 4>{top[0], top[1], top[2], top[3]}), (std::array<int, 4>{255, 128, 0, 255}));
  const std::uint8_t* bottom = &pixels->rgba[(6 * kSide + 1) * 4];
  EXPECT_EQ(bottom[3], 255) << "AND 1 over a non-black colour inverts: shown opaque";
  EXPECT_EQ(bottom[0] + bottom[1] + bottom[2], 0);
  // Row 7 has AND 1 over black, which leaves the screen as it is: alpha 0. Row 6 differs from it
  // only in its colour.
  EXPECT_EQ(pixels->rgba[(7 * kSide + 1) * 4 + 3], 0);
  EXPECT_EQ(host::LookOfCursor(cursor).kind, CursorLook::Kind::Image);
  DestroyCursor(cursor);
}

TEST(CursorLook, HiddenCursorShowsNone) {
  SetCursor(win32::StandardCursorHandle(CursorShape::Cross));
  // ShowCursor moves a display counter and leaves the cursor itself set, so the cross is back
  // after TRUE. The matching call also restores the counter for later tests in this process.
  ShowCursor(FALSE);
  EXPECT_EQ(host::CurrentCursorLook().kind, CursorLook::Kind::Hidden);
  ShowCursor(TRUE);
  EXPECT_EQ(host::CurrentCursorLook().kind, CursorLook::Kind::Standard);
  EXPECT_EQ(host::CurrentCursorLook().standard, FL_CURSOR_CROSS);
}

}  // namespace
