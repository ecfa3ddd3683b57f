// Objects behind handles: stock objects, selection, deletion, descriptions,
// and that nothing leaks.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>

#include "gdi_test_support.h"

namespace {

// Stock objects belong to the system, so DeleteObject reports success and does nothing. Code that
// deletes whatever it selected therefore cannot break later users of the same object.
TEST(StockObjects, HaveTheirKindsAndSurviveDeletion) {
  struct Case {
    int index;
    DWORD type;
  };
  for (Case c : {Case{WHITE_BRUSH, OBJ_BRUSH}, Case{BLACK_BRUSH, OBJ_BRUSH}, Case{NULL_BRUSH, OBJ_BRUSH},
                 Case{WHITE_PEN, OBJ_PEN}, Case{BLACK_PEN, OBJ_PEN}, Case{NULL_PEN, OBJ_PEN},
                 Case{DEFAULT_PALETTE, OBJ_PAL}}) {
    HGDIOBJ object = GetStockObject(c.index);
    ASSERT_NE(object, nullptr) << c.index;
    EXPECT_EQ(GetObjectType(object), c.type) << c.index;
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetObjectType(object), c.type) << "still there after DeleteObject";
  }
  LOGBRUSH brush{};
  // GetObjectA returns the number of bytes it wrote, so the full size means that the whole
  // structure was filled.
  ASSERT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(brush.lbColor, RGB(0, 0, 0));
  // Index 9 lies in the gap between NULL_PEN (8) and OEM_FIXED_FONT (10), and names no object.
  EXPECT_EQ(GetStockObject(9), nullptr);
}

// A deleted handle must fail in later calls, even once a new object of the same kind exists.
TEST(Objects, DeletedHandlesNeverResolveAgain) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_FALSE(DeleteObject(brush));
  HBRUSH next = CreateSolidBrush(RGB(1, 2, 3));
  // An identical brush made right after the deletion gets a different handle. If the value were
  // reused at once, the old handle would silently act on the new brush.
  EXPECT_NE(next, brush);
  DeleteObject(next);
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(Objects, PenDescription) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 8, 7));
  LOGPEN log{};
  ASSERT_EQ(GetObjectA(pen, sizeof log, &log), static_cast<int>(sizeof log));
  // The pen width is stored in the x member of a POINT.
  EXPECT_EQ(log.lopnWidth.x, 3);
  EXPECT_EQ(log.lopnColor, RGB(9, 8, 7));
  // A null buffer asks for the size needed, whatever size is passed.
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), static_cast<int>(sizeof log));
  // Two bytes cannot hold a LOGPEN, so the call returns 0 rather than a partial description.
  EXPECT_EQ(GetObjectA(pen, 2, &log), 0);
  DeleteObject(pen);
  // 42 is not a pen style, and no pen is made from it.
  EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
}

// The previous object is what a caller needs to put the DC back before deleting its own. A new DC
// starts with the stock white brush and black pen.
TEST(Selection, ReturnsThePreviousObjectOfEachKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(7, 8, 9));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  // Selecting the stock objects again hands back ours and frees them from the DC, so both can be
  // deleted below.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  // A null object and a null DC both fail with null, and the DC keeps its current selection.
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  DeleteObject(brush);
  DeleteObject(pen);
  DeleteDC(dc);
}

// Until a real bitmap is selected, a memory DC draws on this single pixel. It belongs to the DC,
// so the test reads it but does not delete it.
TEST(Selection, AFreshMemoryDcHoldsAOneByOneMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteDC(dc);
}

// The canvas has its bitmap selected in its own DC already. A second DC must refuse it, and
// deletion must fail while it is in use, or the first DC would be left drawing on a bitmap that is
// gone.
TEST(Selection, ABitmapLivesInOneDcAndCannotBeDeletedThere) {
  gdi_test::Canvas canvas(4, 4, 32);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(canvas.bitmap));
  EXPECT_EQ(GetObjectType(canvas.bitmap), static_cast<DWORD>(OBJ_BITMAP));
  DeleteDC(other);
}

TEST(Selection, BitmapsGoOnlyIntoMemoryDcs) {
  HDC screen = win32::CreateScreenDC();
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  // A screen DC draws on the screen itself, so the selection fails. The bitmap remains unselected
  // and can be deleted straight away.
  EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
  DeleteObject(bitmap);
  DeleteDC(screen);
}

// Saves twice and changes state after each save, then goes back to level 1 in a single step. That
// must undo both sets of changes and discard both levels.
TEST(SavedStates, RestoreBringsBackObjectsColoursAndOrigins) {
  gdi_test::Canvas canvas(4, 4, 32);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  // Set before the first save, so this is the text colour that must return.
  SetTextColor(canvas.dc, RGB(10, 10, 10));
  const int level = SaveDC(canvas.dc);
  EXPECT_EQ(level, 1);
  SelectObject(canvas.dc, brush);
  SetTextColor(canvas.dc, RGB(20, 20, 20));
  SetViewportOrgEx(canvas.dc, 5, 5, nullptr);
  // Narrows the clip to one pixel. After the restore the clip box must reach the full width of 4
  // again.
  IntersectClipRect(canvas.dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(canvas.dc), 2);
  SetBkMode(canvas.dc, TRANSPARENT);
  // A positive number names a level, while a negative one counts back from the latest save. Going
  // to level 1 also drops level 2, which is why the RestoreDC(-1) below finds nothing.
  EXPECT_TRUE(RestoreDC(canvas.dc, 1));
  EXPECT_EQ(GetTextColor(canvas.dc), RGB(10, 10, 10));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
  POINT origin;
  GetViewportOrgEx(canvas.dc, &origin);
  EXPECT_EQ(origin.x, 0);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BITMAP), canvas.bitmap);
  EXPECT_FALSE(RestoreDC(canvas.dc, -1));  // nothing left to restore
  // The restore put the white stock brush back, so this brush is no longer selected and can be
  // deleted.
  DeleteObject(brush);
}

// The first call of each setter also pins down the default of a new DC, such as a white
// background, black text and the R2_COPYPEN mix mode.
TEST(DcState, SettersReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An invalid mode returns 0 and changes nothing: the state read below still says TRANSPARENT.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), static_cast<UINT>(TA_LEFT | TA_TOP));
  EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_BASELINE | TA_CENTER));
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  POINT previous{};
  SetWindowOrgEx(dc, 3, 4, nullptr);
  SetWindowOrgEx(dc, 1, 1, &previous);
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 4);
  win32::DcState state;
  ASSERT_TRUE(win32::GetDcState(dc, &state));
  EXPECT_EQ(state.textColor, RGB(4, 5, 6));
  EXPECT_EQ(state.bkMode, TRANSPARENT);
  // The offset is the viewport origin minus the window origin, 0 - 1 = -1, so logical x = 1 lands
  // in buffer column 0.
  EXPECT_EQ(state.logicalToBuffer.x, -1);
  EXPECT_EQ(state.brushColor, RGB(255, 255, 255));
  DeleteDC(dc);
  // The deleted DC is no longer recognised, so reading it gives the error value and not the last
  // colour.
  EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(SystemColours, ClassicSchemeAndBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 128, 128));
  // An unknown index gives 0, which is also black, so a caller cannot tell the two apart.
  EXPECT_EQ(GetSysColor(99), 0u);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  LOGBRUSH log{};
  GetObjectA(face, sizeof log, &log);
  EXPECT_EQ(log.lbColor, RGB(192, 192, 192));
  // Asking again returns the same brush. It is shared, so deleting it below reports success but
  // leaves it usable.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  // FillRect takes a colour index plus one as a brush.
  gdi_test::Canvas canvas(1, 1, 24);
  RECT r{0, 0, 1, 1};
  // The added one keeps colour index 0 from looking like a null brush: COLOR_HIGHLIGHT is 13, so
  // the value passed is 14.
  FillRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 128));
}

TEST(Leaks, EveryObjectKindGoesAwayWhenDeleted) {
  const std::size_t before = win32::GdiObjectCount();
  {
    // The canvases live in an inner scope, so their DCs and bitmaps are gone before the final
    // count.
    gdi_test::Canvas canvas(8, 8, 8);
    gdi_test::MonoCanvas mono(8, 8);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 2, 0);
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    HBITMAP ddb = CreateCompatibleBitmap(canvas.dc, 4, 4);
    SelectObject(canvas.dc, brush);
    SelectObject(canvas.dc, pen);
    // Selecting a region makes the DC take a copy of it, so the region is deleted below without
    // being deselected first, unlike the brush and the pen.
    SelectObject(canvas.dc, region);
    // This level is not restored. It still refers to the brush and the pen when they are deleted,
    // and it must go away with the DC for the count to come out even.
    SaveDC(canvas.dc);
    Rectangle(canvas.dc, 0, 0, 8, 8);
    BitBlt(mono.dc, 0, 0, 8, 8, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_GT(win32::GdiObjectCount(), before);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(region),
                      static_cast<HGDIOBJ>(ddb)})
      EXPECT_TRUE(DeleteObject(o));
  }
  EXPECT_EQ(win32::GdiObjectCount(), before);
}

// An object kind from another module, registered in the same table.
class FakeFont : public win32::GdiObject {
 public:
  DWORD Type() const override { return OBJ_FONT; }
  // Follows the rules of GetObjectA: a null buffer returns the size needed, a buffer that is too
  // small returns 0, and otherwise the bytes written are returned.
  int Describe(int size, void* out) const override {
    if (!out) return 4;
    if (size < 4) return 0;
    std::memcpy(out, "font", 4);
    return 4;
  }
};

TEST(Registration, OtherModulesObjectsWorkWithTheCommonCalls) {
  // The table shares ownership of the object, and the handle returned works in the common GDI
  // calls like that of a built-in kind.
  HGDIOBJ font = win32::RegisterGdiObject(std::make_shared<FakeFont>());
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  char text[4];
  EXPECT_EQ(GetObjectA(font, 4, text), 4);
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  win32::DcState state;
  win32::GetDcState(dc, &state);
  EXPECT_EQ(state.font, font);
  // The font is taken out of the DC before the DC and the font are deleted.
  SelectObject(dc, previous);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(font));
  // Deletion must remove the entry from the table as well, so that the lookup finds nothing.
  EXPECT_EQ(win32::FindGdiObject(font), nullptr);
}

}  // namespace
