// Regions as sets of pixels.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/rect_list.h>

namespace {

// One row of the mode table. `kind` is the region type that CombineRgn should return, while the
// points test the pixels themselves, so a right answer with a wrong shape still fails.
struct CombineCase {
  const char* name;
  int mode;
  int kind;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }

// a = (0,0)-(4,4), b = (2,2)-(6,6).
class Combining : public ::testing::TestWithParam<CombineCase> {};

// `out` starts as an empty region because CombineRgn writes into an existing region and does not
// create one. Coordinates are half-open: the right and bottom edges lie outside, so a holds (3,3)
// but not (4,4).
TEST_P(Combining, HoldsExactlyTheRightPixels) {
  const CombineCase& c = GetParam();
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.name;
  for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << c.name << " " << p.x << "," << p.y;
  for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << c.name << " " << p.x << "," << p.y;
  for (HRGN r : {a, b, out}) DeleteObject(r);
}

// The outside points are picked to catch a near miss. For "or", (5,0) and (0,5) lie in the
// bounding box but in neither square. For "diff", rows 0-1 keep columns 0-3 and rows 2-3 keep
// columns 0-1, an L that needs more than one rectangle. For "copy", (4,4) belongs to b, which that
// mode ignores.
INSTANTIATE_TEST_SUITE_P(
    Modes, Combining,
    ::testing::Values(CombineCase{"and", RGN_AND, SIMPLEREGION, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}, {5, 5}}},
                      CombineCase{"or", RGN_OR, COMPLEXREGION, {{0, 0}, {3, 3}, {5, 5}}, {{5, 0}, {0, 5}, {6, 6}}},
                      CombineCase{"xor", RGN_XOR, COMPLEXREGION, {{0, 0}, {5, 5}}, {{2, 2}, {3, 3}, {6, 0}}},
                      CombineCase{"diff", RGN_DIFF, COMPLEXREGION, {{0, 0}, {3, 1}, {1, 3}}, {{2, 2}, {3, 3}, {5, 5}}},
                      CombineCase{"copy", RGN_COPY, SIMPLEREGION, {{0, 0}, {3, 3}}, {{4, 4}}}));

TEST(Regions, DisjointAndEmptyResults) {
  HRGN a = CreateRectRgn(0, 0, 2, 2);
  HRGN b = CreateRectRgn(5, 5, 7, 7);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(out, &box), NULLREGION);
  // 99 is no combine mode, and RGN_OR needs both operands, so this call and the next report ERROR
  // instead of an empty result.
  EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
  EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_OR), ERROR);
  // The destination may be an operand.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(GetRgnBox(a, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 7);
  // By now a holds both squares. The shift moves the one from b to (0,0)-(2,2) and its own to
  // (-5,-5)-(-3,-3), so the two points below check one square each, including negative
  // coordinates.
  EXPECT_EQ(OffsetRgn(a, -5, -5), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(a, 0, 0));
  EXPECT_TRUE(PtInRegion(a, -5, -5));
  EXPECT_TRUE(SetRectRgn(b, 3, 3, 1, 1));  // corners in any order
  EXPECT_TRUE(PtInRegion(b, 1, 1));
  for (HRGN r : {a, b, out}) DeleteObject(r);
}

// The halves meet at x = 2 without gap or overlap, since the right edge of `left` is exclusive.
// Equality has to compare pixels, not the operations that built the region.
TEST(Regions, EqualityIgnoresHowTheSetIsCut) {
  HRGN whole = CreateRectRgn(0, 0, 4, 4);
  HRGN left = CreateRectRgn(0, 0, 2, 4);
  HRGN right = CreateRectRgn(2, 0, 4, 4);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);  // merged back into one
  EXPECT_TRUE(EqualRgn(whole, joined));
  EXPECT_FALSE(EqualRgn(whole, left));
  for (HRGN r : {whole, left, right, joined}) DeleteObject(r);
}

TEST(RectLists, NormalizedListsDoNotOverlap) {
  // The first two squares share (3,3)-(5,5), which is 4 pixels. The third lies inside the first
  // and the fourth has no width, so neither adds area.
  const win32::RectList messy = {{0, 0, 5, 5}, {3, 3, 8, 8}, {1, 1, 2, 2}, {9, 9, 9, 12}};
  const win32::RectList clean = win32::Normalize(messy);
  long area = 0;
  for (const RECT& r : clean) area += (r.right - r.left) * (r.bottom - r.top);
  EXPECT_EQ(area, 25 + 25 - 4);
  // The area alone could come out right if an overlap made up for a lost pixel, so the rectangles
  // are also compared pair by pair.
  for (std::size_t i = 0; i < clean.size(); ++i)
    for (std::size_t j = i + 1; j < clean.size(); ++j)
      EXPECT_TRUE(win32::IsEmptyRect(win32::Intersection(clean[i], clean[j])));
}

// Sums the rectangles without looking for overlaps, so the result is a pixel count only for a
// disjoint list. The cast widens before the multiplication, which keeps a large product from
// overflowing LONG.
long long AreaOf(const win32::RectList& rects) {
  long long area = 0;
  for (const RECT& r : rects) area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return area;
}

// The steps the desktop takes with update regions and visible parts.
TEST(RectLists, UnionsDifferencesAndIntersectionsKeepTheRightPixels) {
  using win32::SetOp;
  win32::RectList set = win32::Combine({{0, 0, 10, 10}}, {{5, 5, 15, 15}}, SetOp::Or);
  EXPECT_EQ(AreaOf(set), 100 + 100 - 25) << "overlaps are counted once";
  set = win32::Combine(set, {{2, 2, 4, 4}}, SetOp::Diff);
  EXPECT_EQ(AreaOf(set), 175 - 4);
  EXPECT_FALSE(win32::Contains(set, 3, 3));
  EXPECT_TRUE(win32::Contains(set, 14, 14));
  const RECT b = win32::Bounds(set);
  EXPECT_EQ(b.right, 15);
  EXPECT_EQ(b.bottom, 15);

  set = win32::Combine(set, {{8, 0, 20, 20}}, SetOp::And);
  EXPECT_EQ(AreaOf(set), 2 * 5 + 7 * 10) << "columns 8-9 of rows 0-4, then columns 8-14 of rows 5-14";
  // Column 8 becomes column 0, so the set now spans columns 0-6 and the clip rectangle below,
  // starting at column 20, misses it.
  set = win32::OffsetAll(set, -8, 0);
  EXPECT_TRUE(win32::Contains(set, 0, 0));
  EXPECT_TRUE(win32::ClipTo(set, RECT{20, 20, 30, 30}).empty());
  EXPECT_TRUE(win32::Combine(set, {{-100, -100, 100, 100}}, SetOp::Diff).empty());
  EXPECT_TRUE(win32::RectListOf(RECT{4, 4, 4, 9}).empty()) << "an empty rectangle holds no pixels";
}

TEST(Regions, OtherModulesReadTheRectanglesOfARegion) {
  HRGN a = CreateRectRgn(0, 0, 4, 2);
  HRGN b = CreateRectRgn(0, 2, 2, 4);
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  std::vector<RECT> rects;
  ASSERT_TRUE(win32::GetRegionRects(both, &rects));
  auto edges = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
  ASSERT_EQ(rects.size(), 2u) << "one band per run of rows of the same width";
  EXPECT_EQ(edges(rects[0]), (std::vector<LONG>{0, 0, 4, 2}));
  EXPECT_EQ(edges(rects[1]), (std::vector<LONG>{0, 2, 2, 4}));

  DeleteObject(both);
  EXPECT_FALSE(win32::GetRegionRects(both, &rects)) << "a deleted region";
  EXPECT_EQ(rects.size(), 2u) << "a failed read leaves the list alone";
  // `both` is left out because it was deleted above.
  for (HRGN r : {a, b}) DeleteObject(r);
}

TEST(ClipRegions, ExcludeClipRectCutsAHole) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC holds only a 1 x 1 monochrome bitmap, so a real one must be selected before
  // there are pixels to clip.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  // Removes the 2 x 2 block of pixels 1-2 and leaves a ring, hence COMPLEXREGION. Pixel (3,3)
  // stays because the right and bottom edges are exclusive.
  EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 3, 3), COMPLEXREGION);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(255, 0, 0)), CLR_INVALID);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, copy), 1);
  EXPECT_FALSE(PtInRegion(copy, 2, 2));
  EXPECT_TRUE(PtInRegion(copy, 3, 3));
  // A null region removes the clipping altogether, and GetClipRgn then returns 0, where 1 meant
  // that a region was copied.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipRgn(dc, copy), 0);
  DeleteObject(copy);
  // The DC goes first, since a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
