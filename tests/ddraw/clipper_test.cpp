// Clippers: blits onto the primary limited to a window's visible part, or
// to an explicit list.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

// Each test starts with a clipper attached to the primary but with nothing to clip to. The test
// then gives it a window or a list, blits from the red surface, and uses Seen to find where the
// red came through.
class ClipperTest : public DirectDrawTest {
 protected:
  void SetUp() override {
    DirectDrawTest::SetUp();
    primary_ = Primary();
    ASSERT_EQ(DirectDrawCreateClipper(0, clipper_.out(), nullptr), DD_OK);
    ASSERT_EQ(primary_->SetClipper(clipper_.get()), DD_OK);
    Fill(primary_.get(), 0);
    red_ = Plain(64, 48);
    Fill(red_.get(), 0xFF0000);
  }
  // The base class checks for leaked video memory, windows and GDI objects, so these references
  // must go first. Left to the destructor, they would still be held during those checks.
  void TearDown() override {
    primary_.reset();
    clipper_.reset();
    red_.reset();
    DirectDrawTest::TearDown();
  }

  // The result points into the caller's storage, so it is good only until that vector is changed,
  // reused for another list or destroyed. The header's bounds stay zero, and the list is accepted
  // all the same.
  static RGNDATA* List(std::vector<BYTE>& storage, std::vector<RECT> rects) {
    storage.assign(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT), 0);
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return data;
  }

  Ref<IDirectDrawSurface4> primary_, red_;
  Ref<IDirectDrawClipper> clipper_;
};

TEST_F(ClipperTest, BlitOntoThePrimaryStaysInsideTheWindow) {
  HWND control = Window(10, 10, 20, 10);
  ASSERT_EQ(clipper_->SetHWnd(0, control), DD_OK);
  HWND got = nullptr;
  clipper_->GetHWnd(&got);
  EXPECT_EQ(got, control);
  // The target is the whole screen, but the window covers only x 10 to 29 and y 10 to 19. The
  // checks lie in its first and last pixel and just outside its left, right and bottom edges.
  RECT everywhere{0, 0, 64, 48};
  ASSERT_EQ(primary_->Blt(&everywhere, red_.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(10, 10), 0xFF0000u);
  EXPECT_EQ(Seen(29, 19), 0xFF0000u);
  EXPECT_EQ(Seen(9, 10), 0u);
  EXPECT_EQ(Seen(30, 19), 0u);
  EXPECT_EQ(Seen(10, 20), 0u);
}

TEST_F(ClipperTest, ASiblingWindowAboveCutsTheBlit) {
  HWND control = Window(10, 10, 20, 10);
  HWND above = Window(20, 5, 30, 10);  // created later: above the control
  ASSERT_EQ(clipper_->SetHWnd(0, control), DD_OK);
  // Exactly the control's area. The sibling covers x 20 to 49 and y 5 to 14, so it hides the
  // control's right half down to row 14 and leaves rows 15 to 19 free.
  RECT target{10, 10, 30, 20};
  ASSERT_EQ(primary_->Blt(&target, red_.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(15, 12), 0xFF0000u);
  EXPECT_EQ(Seen(25, 12), 0u);   // under the sibling
  EXPECT_EQ(Seen(25, 17), 0xFF0000u);  // below its bottom edge

  // Hidden, the sibling no longer cuts; the clipper follows at once.
  BOOL changed = FALSE;
  ASSERT_EQ(clipper_->IsClipListChanged(&changed), DD_OK);
  // No window has changed since the blit, so there is nothing new to report until the sibling is
  // hidden.
  EXPECT_FALSE(changed);
  ShowWindow(above, SW_HIDE);
  ASSERT_EQ(clipper_->IsClipListChanged(&changed), DD_OK);
  EXPECT_TRUE(changed);
  ASSERT_EQ(primary_->Blt(&target, red_.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(25, 12), 0xFF0000u);
}

TEST_F(ClipperTest, StretchedBlitKeepsItsMappingWhenClipped) {
  // Only half of the 8-pixel target is visible. If clipping shrank the target before the source
  // was mapped, both source pixels would be squeezed into four columns and column 3 would be green
  // instead of blue.
  HWND control = Window(0, 0, 4, 48);
  ASSERT_EQ(clipper_->SetHWnd(0, control), DD_OK);
  auto source = Plain(2, 1);
  RECT right{1, 0, 2, 1};
  Fill(source.get(), 0x0000FF);
  Fill(source.get(), 0x00FF00, &right);
  RECT target{0, 0, 8, 1};  // each source pixel four wide; only the first four show
  ASSERT_EQ(primary_->Blt(&target, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(3, 0), 0x0000FFu);
  EXPECT_EQ(Seen(4, 0), 0u);
}

TEST_F(ClipperTest, ExplicitClipListAndWhatGetClipListReports) {
  std::vector<BYTE> storage;
  // Pixel (3, 3) lies between the two rectangles but inside their common bounds, so it shows that
  // the blit is cut to each rectangle and not to the box around them.
  ASSERT_EQ(clipper_->SetClipList(List(storage, {{0, 0, 2, 2}, {5, 5, 7, 6}}), 0), DD_OK);
  ASSERT_EQ(primary_->Blt(nullptr, red_.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(1, 1), 0xFF0000u);
  EXPECT_EQ(Seen(6, 5), 0xFF0000u);
  EXPECT_EQ(Seen(3, 3), 0u);

  DWORD size = 0;
  // With no buffer the call only reports the bytes needed.
  ASSERT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DD_OK);
  EXPECT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  std::vector<BYTE> out(size);
  // The short count is a separate variable, so that size still holds the full count for the call
  // that should succeed.
  DWORD tooSmall = size - 1;
  EXPECT_EQ(clipper_->GetClipList(nullptr, reinterpret_cast<RGNDATA*>(out.data()), &tooSmall),
            DDERR_REGIONTOOSMALL);
  // The list is cut to this rectangle: it misses the second entry and leaves one pixel of the
  // first, so one rectangle comes back with its right edge at 1 instead of 2.
  RECT cut{0, 0, 1, 1};
  ASSERT_EQ(clipper_->GetClipList(&cut, reinterpret_cast<RGNDATA*>(out.data()), &size), DD_OK);
  const auto* data = reinterpret_cast<const RGNDATA*>(out.data());
  ASSERT_EQ(data->rdh.nCount, 1u);
  RECT first;
  std::memcpy(&first, data->Buffer, sizeof(RECT));
  EXPECT_EQ(first.right, 1);

  // A window and a list don't mix.
  HWND control = Window(0, 0, 8, 8);
  // Setting a window over an existing list succeeds; it is the reverse, a list while a window is
  // set, that is refused.
  ASSERT_EQ(clipper_->SetHWnd(0, control), DD_OK);
  EXPECT_EQ(clipper_->SetClipList(List(storage, {{0, 0, 1, 1}}), 0), DDERR_CLIPPERISUSINGHWND);
}

TEST_F(ClipperTest, AClipperWithNothingToClipToRefusesBlits) {
  // An attached clipper without a window or list stops the blit; it doesn't mean drawing
  // unclipped.
  EXPECT_EQ(primary_->Blt(nullptr, red_.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
  DWORD size = 0;
  EXPECT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DDERR_NOCLIPLIST);
  std::vector<BYTE> storage;
  // The left edge, 3, is greater than the right edge, 1, and likewise top and bottom.
  RGNDATA* bad = List(storage, {{3, 3, 1, 1}});
  EXPECT_EQ(clipper_->SetClipList(bad, 0), DDERR_INVALIDCLIPLIST);
}

TEST_F(ClipperTest, ABlitOutsideTheSurfaceIsCutWithAClipperAndRefusedWithout) {
  HWND control = Window(50, 40, 30, 30);  // reaches past the screen's edge
  ASSERT_EQ(clipper_->SetHWnd(0, control), DD_OK);
  // This matches the window, x 50 to 79 and y 40 to 69, but the screen ends at (63, 47). The
  // clipper cuts off the rest; once it is detached the same rectangle is an error.
  RECT past{50, 40, 80, 70};
  ASSERT_EQ(primary_->Blt(&past, red_.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(63, 47), 0xFF0000u);
  primary_->SetClipper(nullptr);
  EXPECT_EQ(primary_->Blt(&past, red_.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

}  // namespace
}  // namespace ddraw_test
