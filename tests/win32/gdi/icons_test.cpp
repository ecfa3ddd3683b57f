/*
 * Draws cursors and icons onto in-memory canvases and reads the pixels back, checking that the
 * mask is ANDed into the ground and the image XORed over it. Many tests start from the four-pixel
 * cursor of FourKindsCursor, whose columns cover the four mask and image combinations. The rest
 * use shared system cursors and icons, and check handle lifetime: what is copied, what is shared,
 * and which calls reject a handle. All tests but the last run on LeakCheck, which compares object
 * counts before and after, so a test must release whatever it creates or is handed.
 */
#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/icons.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "text_canvas.h"

namespace win32 {
namespace {

using testing::Edges;
using testing::TextCanvas;

// A monochrome bitmap from rows of '0'/'1', as CreateBitmap takes them.
HBITMAP MonoBitmap(std::initializer_list<const char*> rows) {
  // The first row sets the width for all of them, so the list must not be empty and no row may be
  // shorter than the first.
  const int width = static_cast<int>(std::strlen(*rows.begin()));
  // CreateBitmap expects rows padded to 16 bits, not to the 32 bits of a DIB. A width of 4 gives
  // (4 + 15) / 16 * 2 = 2 bytes, and a width of 17 gives 4.
  const int stride = (width + 15) / 16 * 2;
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * rows.size(), 0);
  int y = 0;
  for (const char* row : rows) {
    // The leftmost pixel is the top bit of its byte: x = 2 sets 0x80 >> 2 = 0x20 in byte 0, and x
    // = 8 moves on to byte 1.
    for (int x = 0; x < width; ++x)
      if (row[x] == '1') bits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    ++y;
  }
  return CreateBitmap(width, static_cast<int>(rows.size()), 1, 1, bits.data());
}

// A 32-bit bitmap from colours, rows top-down.
HBITMAP ColorBitmap(int width, int height, const std::vector<COLORREF>& colors) {
  std::vector<DWORD> pixels;
  // A COLORREF keeps red in the low byte while a 32-bit pixel keeps blue there, so the channels
  // are swapped: RGB(40, 100, 200) becomes 0x002864C8.
  for (COLORREF c : colors) pixels.push_back((DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c));
  // 32-bit rows need no padding, so the list is passed as it stands and must hold width * height
  // colours.
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

// A 4 x 1 cursor whose pixels are black, white, transparent and inverting.
HCURSOR FourKindsCursor() {
  // Without a colour bitmap the mask is double height, AND half over XOR half, so two rows make a
  // cursor one row tall. Read down the columns: 0/0 is black, 0/1 white, 1/0 leaves the ground and
  // 1/1 inverts it.
  const HBITMAP mask = MonoBitmap({"0011", "0101"});
  // The hot spot is at x = 1 rather than 0, so that a draw which wrongly subtracted it would land
  // one pixel to the left and be noticed.
  ICONINFO info{FALSE, 1, 0, mask, nullptr};
  const HCURSOR cursor = CreateIconIndirect(&info);
  DeleteObject(mask);  // the cursor keeps its own copy
  return cursor;
}

// Records how many icons and GDI objects exist before a test and expects the same numbers
// afterwards. A handle left undeleted in a test body therefore fails that test, even if its own
// checks pass.
class LeakCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared cursors and icons are made on first use; make them now.
    LoadCursorA(nullptr, IDC_ARROW);
    LoadIconA(nullptr, IDI_APPLICATION);
    // The baseline is read after the loads above, so that objects made on first use belong to it
    // and are not reported as leaks of whichever test runs first.
    icons_ = IconObjectCount();
    objects_ = GdiObjectCount();
  }
  void TearDown() override {
    // The test body has returned by now and its local canvases are destroyed, so any surplus comes
    // from handles the body did not release.
    EXPECT_EQ(IconObjectCount(), icons_);
    EXPECT_EQ(GdiObjectCount(), objects_);
  }

 private:
  std::size_t icons_ = 0;
  std::size_t objects_ = 0;
};

// One pixel format to run the drawing rule on, with the name that ends up in the test's name.
struct FormatCase {
  const char* name;
  PixelFormat format;
};

// Joins the leak check with a format parameter, so the counts are compared once for each format.
class DrawIconRule : public LeakCheck, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DrawIconRule, MaskThenImageGivesBlackWhiteThroughAndInverted) {
  TextCanvas canvas(8, 3, GetParam().format);
  const COLORREF ground = RGB(40, 100, 200);
  canvas.Clear(ground);
  // The raw pixel is kept instead of the colour, because the 16-bit formats have too few bits per
  // channel to hold this ground exactly. Comparing stored values avoids the rounding.
  const std::uint32_t under = canvas.Pixel(0, 0);
  const HCURSOR cursor = FourKindsCursor();
  ASSERT_NE(cursor, nullptr);
  // Drawing at (2, 1) puts the four cursor pixels at x = 2 to 5 of the middle row, which leaves
  // untouched ground on all sides to check.
  ASSERT_TRUE(DrawIcon(canvas.dc(), 2, 1, cursor));

  // White as this format stores it, since that is the value an inverting pixel XORs with the
  // ground.
  const std::uint32_t white = ColorToPixel(RGB(255, 255, 255), canvas.buffer());
  EXPECT_EQ(canvas.Color(2, 1), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Color(3, 1), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(4, 1), under);
  // In Rgb32 this is 0x2864C8 ^ 0xFFFFFF = 0xD79B37, or RGB(215, 155, 55).
  EXPECT_EQ(canvas.Pixel(5, 1), under ^ white);
  // Nothing else moved; the hot spot did not shift the image.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x)
      if (y != 1 || x < 2 || x > 5) {
        EXPECT_EQ(canvas.Pixel(x, y), under) << x << "," << y;
      }
  EXPECT_TRUE(DestroyCursor(cursor));
}

// The formats here store colours directly in the pixel. Indexed pixels cannot be inverted by
// flipping their bits and have a test of their own below.
INSTANTIATE_TEST_SUITE_P(Formats, DrawIconRule,
                         ::testing::Values(FormatCase{"Rgb32", PixelFormat::Rgb32()},
                                           FormatCase{"Rgb24", PixelFormat::Rgb24()},
                                           FormatCase{"Rgb565", PixelFormat::Rgb565()},
                                           FormatCase{"Rgb555", PixelFormat::Rgb555()}),
                         [](const auto& info) { return info.param.name; });

// XOR on palette indices would give a meaningless colour: index 2 with its bits flipped is 253.
// The inverse has to be worked out as a colour and then matched to the table, which leads to entry
// 3.
TEST_F(LeakCheck, InvertingOnAPaletteTakesTheEntryNearestTheInverse) {
  TextCanvas canvas(4, 1, PixelFormat::Indexed(8));
  auto& table = canvas.buffer().colorTable;
  table[0] = RGBQUAD{0, 0, 0, 0};
  table[1] = RGBQUAD{255, 255, 255, 0};
  // RGBQUAD lists blue first, so the numbers run in the opposite order to RGB().
  table[2] = RGBQUAD{200, 100, 40, 0};  // RGB(40, 100, 200)
  table[3] = RGBQUAD{55, 155, 215, 0};  // RGB(215, 155, 55), its inverse
  // The remaining entries are a green far from the four colours in use, so each expected index is
  // the one exact match.
  for (std::size_t i = 4; i < table.size(); ++i) table[i] = RGBQUAD{0, 255, 0, 0};
  // Writes index 2 straight into the buffer, so the ground does not depend on colour matching.
  for (int x = 0; x < 4; ++x) WritePixel(canvas.buffer(), x, 0, 2);
  const HCURSOR cursor = FourKindsCursor();
  DrawIcon(canvas.dc(), 0, 0, cursor);
  EXPECT_EQ(canvas.Pixel(0, 0), 0u);
  EXPECT_EQ(canvas.Pixel(1, 0), 1u);
  EXPECT_EQ(canvas.Pixel(2, 0), 2u);
  EXPECT_EQ(canvas.Pixel(3, 0), 3u);
  DestroyCursor(cursor);
}

TEST_F(LeakCheck, ColourIconShowsItsImageWhereTheMaskIsClear) {
  // With a separate colour bitmap the mask holds just the AND half, so it is as tall as the image:
  // 3 x 2 here, with the top right pixel set.
  const HBITMAP mask = MonoBitmap({"001", "000"});
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // The masked-out pixel is black in the image: the ground shows through.
  const HBITMAP image = ColorBitmap(3, 2, {red, blue, RGB(0, 0, 0), blue, red, blue});
  ICONINFO info{TRUE, 0, 0, mask, image};
  const HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  TextCanvas canvas(3, 2);
  canvas.Clear(RGB(9, 9, 9));
  DrawIcon(canvas.dc(), 0, 0, icon);
  EXPECT_EQ(canvas.Color(0, 0), red);
  EXPECT_EQ(canvas.Color(1, 0), blue);
  // The ground ANDed with a set mask bit stays as it is, and XOR with the image's black changes
  // nothing: (9, 9, 9) remains. Any other image colour here would have tinted it.
  EXPECT_EQ(canvas.Color(2, 0), RGB(9, 9, 9));
  EXPECT_EQ(canvas.Color(1, 1), red);
  DestroyIcon(icon);
  DeleteObject(mask);
  DeleteObject(image);
}

// Draws the same arrow twice, once plainly and once through a shifted origin and a clip, and
// expects equal pixels inside the clip and bare ground outside it.
TEST_F(LeakCheck, DrawingHonoursTheDcOriginAndClip) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  TextCanvas reference(64, 64), canvas(64, 64);
  reference.Clear(RGB(128, 128, 128));
  canvas.Clear(RGB(128, 128, 128));
  DrawIcon(reference.dc(), 10, 12, arrow);
  // Origin (4, 2) plus the position (6, 10) used below gives (10, 12), where the reference arrow
  // was drawn.
  SetDeviceOrigin(canvas.dc(), POINT{4, 2});
  // The clip is in buffer coordinates and does not move with the origin: it ends at row 20, not
  // 22. The arrow starts at row 12, so rows 12 to 19 can show and the rest is cut off.
  SetDeviceClip(canvas.dc(), {RECT{0, 0, 64, 20}});
  DrawIcon(canvas.dc(), 6, 10, arrow);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(canvas.Color(x, y), y < 20 ? reference.Color(x, y) : RGB(128, 128, 128)) << x << "," << y;
  // Partly outside the buffer: only the inside part is drawn.
  ClearDeviceClip(canvas.dc());
  SetDeviceOrigin(canvas.dc(), POINT{0, 0});
  // The arrow is 32 pixels square, so it starts 5 columns left of the buffer and would run to row
  // 81 of 64. Being partly outside still counts as success.
  EXPECT_TRUE(DrawIcon(canvas.dc(), -5, 50, arrow));
}

TEST_F(LeakCheck, StretchedDrawingScalesEachPixel) {
  const HCURSOR cursor = FourKindsCursor();
  TextCanvas canvas(8, 2);
  canvas.Clear(RGB(40, 100, 200));
  // Stretching 4 x 1 to 8 x 2 turns each cursor pixel into a 2 x 2 block, so target column x shows
  // cursor column x / 2: column 5 is the transparent pixel and column 7 the inverting one.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, cursor, 8, 2, 0, nullptr, DI_NORMAL));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(canvas.Color(0, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(1, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Color(2, y), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Color(5, y), RGB(40, 100, 200));
    EXPECT_EQ(canvas.Color(7, y), RGB(215, 155, 55));
  }
  DestroyCursor(cursor);
}

// With one flag alone the part is copied over the ground instead of being combined with it. A
// width and height of 0 mean the cursor's own size.
TEST_F(LeakCheck, MaskOrImageAloneCopyThatPart) {
  const HCURSOR cursor = FourKindsCursor();
  TextCanvas canvas(4, 1);
  canvas.Clear(RGB(40, 100, 200));
  DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_MASK);
  EXPECT_EQ(canvas.Color(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Color(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Color(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Color(3, 0), RGB(255, 255, 255));
  // Drawn on top of the mask's result on purpose. Pixel 3 is white before and after; had the image
  // been XORed in, it would have turned black.
  DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_IMAGE);
  EXPECT_EQ(canvas.Color(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Color(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Color(2, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Color(3, 0), RGB(255, 255, 255));
  DestroyCursor(cursor);
}

TEST_F(LeakCheck, FlickerFreeBrushFillsUnderTheIcon) {
  const HCURSOR cursor = FourKindsCursor();
  const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  TextCanvas canvas(4, 1);
  canvas.Clear(RGB(40, 100, 200));
  // With a brush, the icon is composed on the brush colour instead of on what the canvas holds.
  // The transparent pixel thus becomes green, and the inverting one the inverse of green, RGB(255,
  // 0, 255).
  DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, green, DI_NORMAL);
  EXPECT_EQ(canvas.Color(2, 0), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Color(3, 0), RGB(255, 0, 255));
  DeleteObject(green);
  DestroyCursor(cursor);
}

TEST_F(LeakCheck, GetIconInfoHandsOutCopiesOfACursorsMasks) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  // A null colour bitmap marks a monochrome cursor, and tells the caller that the mask holds both
  // halves.
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 64);  // AND mask over XOR mask
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // The built-in image the cursor is made from serves as the reference, so each mask bit is
  // checked and not just the bitmap's size.
  const CursorImage& image = StandardCursor(CursorShape::Arrow);
  const PixelBufferPtr pixels = GetBitmapBuffer(info.hbmMask);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(ReadPixel(*pixels, x, y) != 0, image.AndBit(x, y)) << x << "," << y;
      // The XOR half begins 32 rows down: bit (x, 0) of the image is at (x, 32) of the bitmap.
      ASSERT_EQ(ReadPixel(*pixels, x, y + 32) != 0, image.XorBit(x, y)) << x << "," << y;
    }
  // GetIconInfo gives the caller new bitmaps to own. Leaving this one would raise the GDI count
  // and fail the check in TearDown, although the arrow itself is shared.
  EXPECT_TRUE(DeleteObject(info.hbmMask));
}

TEST_F(LeakCheck, IconsRoundTripThroughTheirBitmaps) {
  const HICON original = LoadIconA(nullptr, IDI_WARNING);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(original, &info));
  EXPECT_TRUE(info.fIcon);
  // The icon is 32 pixels wide and its hot spot is reported at the centre, 32 / 2 = 16.
  EXPECT_EQ(info.xHotspot, 16u);
  ASSERT_NE(info.hbmColor, nullptr);
  const HICON rebuilt = CreateIconIndirect(&info);
  // Both bitmaps go before the rebuilt icon is drawn, which shows that CreateIconIndirect took
  // copies.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  TextCanvas a(32, 32), b(32, 32);
  a.Clear(RGB(1, 2, 3));
  b.Clear(RGB(1, 2, 3));
  DrawIcon(a.dc(), 0, 0, original);
  DrawIcon(b.dc(), 0, 0, rebuilt);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(a.Color(x, y), b.Color(x, y)) << x << "," << y;
  // Guards the comparison above, which two untouched canvases would also pass: the centre must be
  // painted and the corner must still be ground.
  EXPECT_NE(a.Color(16, 16), RGB(1, 2, 3));
  EXPECT_EQ(a.Color(0, 0), RGB(1, 2, 3));
  DestroyIcon(rebuilt);
}

// What the stereo cursor does with a cursor: draw it on black, find the
// non-black box, and read the hot spot.
TEST_F(LeakCheck, EveryStandardCursorDrawnOnBlackShowsAroundItsHotSpot) {
  for (CursorShape shape : AllCursorShapes()) {
    // A shared handle, so the loop does not destroy it.
    const HCURSOR cursor = StandardCursorHandle(shape);
    TextCanvas canvas(32, 32);
    canvas.Clear(RGB(0, 0, 0));
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, cursor));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // Each pass receives a new mask bitmap, so it is deleted here and not after the loop.
    DeleteObject(info.hbmMask);
    const RECT box = canvas.Changed(RGB(0, 0, 0));
    // The box excludes its right and bottom edges, so a cursor that drew nothing visible has left
    // equal to right and stops here.
    ASSERT_LT(box.left, box.right) << CursorShapeName(shape);
    // On black only the white part shows; the black rim around it (two
    // pixels at an arrow's tip) may hold the hot spot.
    const POINT hot{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
    // The box can start at 0, which makes the lower bound -2. The hot spot was cast to LONG so
    // that this comparison stays signed.
    EXPECT_GE(hot.x, box.left - 2) << CursorShapeName(shape);
    EXPECT_LT(hot.x, box.right + 2) << CursorShapeName(shape);
    EXPECT_GE(hot.y, box.top - 2) << CursorShapeName(shape);
    EXPECT_LT(hot.y, box.bottom + 2) << CursorShapeName(shape);
  }
}

TEST_F(LeakCheck, SharedCursorsAndIconsAreLoadedOnceAndSurviveDestroy) {
  std::set<HCURSOR> cursors;
  for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE, IDC_SIZENESW,
                    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING, IDC_HELP}) {
    const HCURSOR cursor = LoadCursorA(nullptr, id);
    ASSERT_NE(cursor, nullptr);
    // A second load must return the same handle, which is what lets callers compare cursors by
    // handle.
    EXPECT_EQ(LoadCursorA(nullptr, id), cursor);
    cursors.insert(cursor);
  }
  // Fourteen ids went in, so a set of fourteen means that no two share a handle.
  EXPECT_EQ(cursors.size(), 14u);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZE), LoadCursorA(nullptr, IDC_SIZEALL));

  std::set<HICON> icons;
  for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION, IDI_WINLOGO})
    icons.insert(LoadIconA(nullptr, id));
  EXPECT_EQ(icons.size(), 6u);
  // A failed load would put null in the set and count as one of the six, so null is ruled out
  // separately.
  EXPECT_EQ(icons.count(nullptr), 0u);

  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // Destroying a shared cursor reports success but leaves it in place. GetIconInfo below proves
  // that the handle still works.
  EXPECT_TRUE(DestroyCursor(arrow));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  DeleteObject(info.hbmMask);
}

TEST_F(LeakCheck, UnknownResourcesAreNotFound) {
  // The address of a local gives a module handle that is not null and matches no loaded module.
  int ownModule = 0;
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(&ownModule), IDC_ARROW), nullptr);
  // Ids and names arrive through the same pointer type, small integers being ids and the rest
  // strings. Here a real string is looked up, and in the last line null, which is id 0.
  EXPECT_EQ(LoadCursorA(nullptr, "DRAGCURSOR"), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32600)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, nullptr), nullptr);
}

TEST_F(LeakCheck, CopiesLiveApartFromTheirOriginal) {
  const HCURSOR original = FourKindsCursor();
  const HICON copy = CopyIcon(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_TRUE(DestroyCursor(original));
  // The second call fails instead of reaching the copy, so a destroyed handle does not stand for a
  // live icon.
  EXPECT_FALSE(DestroyCursor(original));  // already gone
  TextCanvas canvas(4, 1);
  canvas.Clear(RGB(40, 100, 200));
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, original));
  EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, copy));
  // The copy still has its white pixel after the original is gone, so it owns its bits.
  EXPECT_EQ(canvas.Color(1, 0), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(copy));
}

// Icons are kept apart from GDI objects. The GDI calls reject the handle and leave the cursor
// alive, as the successful DestroyCursor at the end shows.
TEST_F(LeakCheck, IconHandlesAreNotGdiObjects) {
  const HCURSOR cursor = FourKindsCursor();
  EXPECT_EQ(GetObjectType(cursor), 0u);
  EXPECT_FALSE(DeleteObject(cursor));
  EXPECT_TRUE(DestroyCursor(cursor));
}

// Each refused description must also leave nothing behind, which the fixture's counts verify.
TEST_F(LeakCheck, BadDescriptionsMakeNoIcon) {
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  ICONINFO noMask{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
  const HBITMAP oddMask = MonoBitmap({"01", "10", "11"});  // a monochrome image needs two halves
  ICONINFO odd{FALSE, 0, 0, oddMask, nullptr};
  EXPECT_EQ(CreateIconIndirect(&odd), nullptr);
  const HBITMAP image = ColorBitmap(1, 1, {RGB(1, 1, 1)});
  // With a colour image the odd height no longer matters, but the sizes must agree: the mask is 2
  // x 3 and the image 1 x 1.
  ICONINFO mismatch{TRUE, 0, 0, oddMask, image};
  EXPECT_EQ(CreateIconIndirect(&mismatch), nullptr);
  DeleteObject(oddMask);
  DeleteObject(image);
  ICONINFO out{};
  EXPECT_FALSE(GetIconInfo(nullptr, &out));
  EXPECT_FALSE(DestroyIcon(nullptr));
}

// Pairs a framework cursor number with the system cursor it should resolve to.
struct FrameworkCase {
  int value;
  LPCSTR system;  // the shared cursor it is, or null for one of the framework's own
};

TEST(FrameworkCursors, EveryValueHasItsShape) {
  const FrameworkCase cases[] = {
      {0, IDC_ARROW},       {-2, IDC_ARROW},    {-3, IDC_CROSS},     {-4, IDC_IBEAM},
      {-6, IDC_SIZENESW},   {-7, IDC_SIZENS},   {-8, IDC_SIZENWSE},  {-9, IDC_SIZEWE},
      {-10, IDC_UPARROW},   {-11, IDC_WAIT},    {-18, IDC_NO},       {-19, IDC_APPSTARTING},
      {-20, IDC_HELP},      {-21, IDC_HAND},    {-22, IDC_SIZEALL},  {-12, nullptr},
      {-13, nullptr},       {-14, nullptr},     {-15, nullptr},      {-16, nullptr},
      {-17, nullptr},
  };
  // Collects the cursors that have no system counterpart, to show that they differ from each
  // other.
  std::set<HCURSOR> own;
  for (const FrameworkCase& c : cases) {
    const HCURSOR cursor = FrameworkCursor(c.value);
    ASSERT_NE(cursor, nullptr) << c.value;
    if (c.system) {
      // Equal handles are required, not just equal looks: these numbers resolve to the shared
      // system cursors.
      EXPECT_EQ(cursor, LoadCursorA(nullptr, c.system)) << c.value;
    } else {
      own.insert(cursor);
    }
  }
  EXPECT_EQ(own.size(), 6u);  // crDrag .. crSQLWait are six shapes of their own
  EXPECT_EQ(FrameworkCursor(-1), nullptr);  // crNone
  // The table ends at -22, so -23 is one step past it. Positive numbers have no built-in shape
  // either.
  EXPECT_EQ(FrameworkCursor(-23), nullptr);
  EXPECT_EQ(FrameworkCursor(1), nullptr);
}

}  // namespace
}  // namespace win32
