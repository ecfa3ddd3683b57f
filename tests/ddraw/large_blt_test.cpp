// Large copies: a copy big enough to be split into bands for the blit
// engines puts every pixel where a small copy would, clipped or not, in
// every byte width, and copies from several threads at once each land
// whole.
#include "ddraw_fixture.h"

#include <cstdint>
#include <string>
#include <thread>

namespace ddraw_test {
namespace {

// A pixel value that names its point (and which surface it came from).
std::uint32_t PatternAt(int x, int y, std::uint32_t tag) {
  // The tag takes the top 8 bits, y the middle 12 and x the low 12, so PatternAt(5, 2, 1) is
  // 0x01002005. Twelve bits reach 4095, enough to keep every point of these surfaces distinct at
  // 32 bits. Cut to 24 bits the tag drops out, and at 16 bits only x and the low four bits of y
  // remain.
  return (tag << 24) | (static_cast<std::uint32_t>(y & 0xFFF) << 12) | static_cast<std::uint32_t>(x & 0xFFF);
}

// Tests write patterns with FillPattern, blit, then let FirstDifference work out each expected
// pixel from PatternAt again, so no reference copy of a surface is kept.
class LargeBltTest : public DirectDrawTest {
 protected:
  // Large enough for bands at every pixel width (about 10 MB at 32 bits).
  static constexpr int kWidth = 2048, kHeight = 1200;

  // The screen is exactly kWidth by kHeight, so the clip rectangles that end at 2048 and 1200
  // touch the edges of the primary.
  void SetUp() override { Start(win32::ScreenMode{kWidth, kHeight, 32, 400, 300}, {128u << 20, false}); }

  // Writes the pattern of `tag` (cut to the surface's pixel width) through
  // Lock.
  static void FillPattern(IDirectDrawSurface4* s, std::uint32_t tag) {
    DDSURFACEDESC2 d = Desc();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount) / 8;
    for (DWORD y = 0; y < d.dwHeight; ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x) {
        const std::uint32_t value = PatternAt(static_cast<int>(x), static_cast<int>(y), tag);
        // Rows are found through lPitch, which may be larger than width times bytes. Copying the
        // low bytes of the value cuts it to the pixel width, and memcpy also serves 3-byte pixels,
        // which have no integer type and no alignment.
        std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * bytes, &value,
                    static_cast<std::size_t>(bytes));
      }
    s->Unlock(nullptr);
  }

  // The first pixel of `s` that differs from expected(x, y) (compared in
  // the surface's pixel width), described; empty when none does.
  template <class Expected>
  static std::string FirstDifference(IDirectDrawSurface4* s, Expected expected) {
    DDSURFACEDESC2 d = Desc();
    // ASSERT needs a function returning void, hence EXPECT here.
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount) / 8;
    // Two bytes give 0xFFFF and three give 0xFFFFFF. Four bytes are handled apart because shifting
    // a 32-bit value by 32 is undefined.
    const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    std::string found;
    // The outer condition and the inner break end the search without an early return, so the
    // Unlock below is reached either way.
    for (DWORD y = 0; y < d.dwHeight && found.empty(); ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x) {
        // Cleared for each pixel, so the bytes a narrow pixel does not fill stay zero and match
        // the masked expectation.
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * bytes,
                    static_cast<std::size_t>(bytes));
        const std::uint32_t want = expected(static_cast<int>(x), static_cast<int>(y)) & mask;
        if (value != want) {
          found = "(" + std::to_string(x) + ", " + std::to_string(y) + ") holds " + std::to_string(value) +
                  " for " + std::to_string(want);
          break;
        }
      }
    s->Unlock(nullptr);
    return found;
  }
};

TEST_F(LargeBltTest, APlainCopyPutsEveryRowWhereASmallCopyWould) {
  struct Case {
    const char* name;
    DDPIXELFORMAT format;
    RECT to, from;
  };
  // In each case both rectangles have the same size, so nothing is stretched: {3, 5, 2000, 1190}
  // and {17, 1, 2014, 1186} are both 1997 by 1185.
  const Case cases[] = {
      {"32 bits, whole", Rgb(32, 0xFF0000, 0xFF00, 0xFF), {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}},
      {"32 bits, moved", Rgb(32, 0xFF0000, 0xFF00, 0xFF), {3, 5, 2000, 1190}, {17, 1, 2014, 1186}},
      {"24 bits, moved", Rgb(24, 0xFF0000, 0xFF00, 0xFF), {1, 2, 2045, 1199}, {2, 0, 2046, 1197}},
      {"16 bits, moved", Rgb(16, 0xF800, 0x07E0, 0x001F), {0, 9, 2047, 1200}, {1, 0, 2048, 1191}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Plain(kWidth, kHeight, DDSCAPS_SYSTEMMEMORY, &c.format);
    auto dest = Plain(kWidth, kHeight, DDSCAPS_SYSTEMMEMORY, &c.format);
    FillPattern(source.get(), 1);
    FillPattern(dest.get(), 2);
    RECT to = c.to, from = c.from;
    ASSERT_EQ(dest->Blt(&to, source.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(FirstDifference(dest.get(),
                              [&](int x, int y) {
                                // Right and bottom are exclusive. In the moved 32-bit case, pixel
                                // (3, 5) must hold source point (17, 1), while column 2000 keeps
                                // the destination's own pattern.
                                const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
                                return inside ? PatternAt(x - to.left + from.left, y - to.top + from.top, 1)
                                              : PatternAt(x, y, 2);
                              }),
              "");
  }
}

TEST_F(LargeBltTest, AClippedCopyOntoThePrimaryFillsEachClipRectangleAndNothingElse) {
  auto primary = Primary();
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(DirectDrawCreateClipper(0, clipper.out(), nullptr), DD_OK);
  // Rectangles side by side on the same rows, and one below them all.
  const std::vector<RECT> rects = {{0, 0, 600, 500}, {600, 100, 2048, 500}, {10, 500, 2000, 1200}};
  // RGNDATA is a header with the rectangles directly behind it, so one zeroed byte buffer holds
  // both, and header fields not set below stay 0.
  std::vector<BYTE> storage(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* list = reinterpret_cast<RGNDATA*>(storage.data());
  list->rdh.dwSize = sizeof(RGNDATAHEADER);
  list->rdh.iType = RDH_RECTANGLES;
  list->rdh.nCount = static_cast<DWORD>(rects.size());
  std::memcpy(list->Buffer, rects.data(), rects.size() * sizeof(RECT));
  ASSERT_EQ(clipper->SetClipList(list, 0), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper.get()), DD_OK);

  // The source must contain all of `from`, which ends at (2138, 1245), inside 2148 by 1250.
  auto source = Plain(kWidth + 100, kHeight + 50);
  FillPattern(source.get(), 1);
  // Written through Lock, which the clipper does not restrict, so the pixels outside the clip
  // rectangles hold the pattern too.
  FillPattern(primary.get(), 2);
  RECT to{-20, -10, kWidth + 30, kHeight + 5};  // reaches past the screen on every side
  RECT from{40, 30, 40 + kWidth + 50, 30 + kHeight + 15};
  ASSERT_EQ(primary->Blt(&to, source.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(FirstDifference(primary.get(),
                            [&](int x, int y) {
                              // Cutting `to` at the screen edge must shift the source by the same
                              // amount: screen point (0, 0) shows source point (60, 40). The
                              // rectangles do not overlap, so their order is irrelevant. A point
                              // in none of them, such as (600, 50), keeps tag 2.
                              for (const RECT& r : rects)
                                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                                  return PatternAt(x - to.left + from.left, y - to.top + from.top, 1);
                              return PatternAt(x, y, 2);
                            }),
            "");
  primary->SetClipper(nullptr);
}

TEST_F(LargeBltTest, CopiesFromSeveralThreadsAtOnceEachLandWhole) {
  constexpr int kThreads = 3, kRounds = 20;
  std::vector<Ref<IDirectDrawSurface4>> sources, dests;
  for (int i = 0; i < kThreads; ++i) {
    sources.push_back(Plain(kWidth, kHeight, DDSCAPS_SYSTEMMEMORY));
    dests.push_back(Plain(kWidth, kHeight, DDSCAPS_SYSTEMMEMORY));
    // Tags 1 to 3 are the only difference between the three sources at a given point.
    FillPattern(sources.back().get(), static_cast<std::uint32_t>(i + 1));
  }
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  // The index is captured by value because the loop changes it. Each thread touches only its own
  // surfaces and its own failure count, so the counts need no lock.
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round)
        if (dests[static_cast<std::size_t>(i)]->Blt(nullptr, sources[static_cast<std::size_t>(i)].get(), nullptr,
                                                    DDBLT_WAIT, nullptr) != DD_OK)
          ++failures[static_cast<std::size_t>(i)];
    });
  // The vectors are captured by reference, and the counts and pixels may be read only once the
  // threads have ended.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(failures[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(FirstDifference(dests[static_cast<std::size_t>(i)].get(),
                              [&](int x, int y) { return PatternAt(x, y, static_cast<std::uint32_t>(i + 1)); }),
              "");
  }
}

}  // namespace
}  // namespace ddraw_test
