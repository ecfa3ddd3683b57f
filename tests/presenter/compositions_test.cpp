// The compositions chosen beside the modes, pinned pixel by pixel on small
// patterns: each is checked against an eye view computed here (the image at
// its offsets, the owner's colour around it) and the composition's own
// arithmetic, with the eye offsets, reversal and glasses reversal.
#include "presenter_fixture.h"

#include <presenter/compositions.h>
#include <presenter/flip_thread.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace presenter_test {
namespace {

// Images smaller than the control, so that the views show the owner's
// colour beside them.
constexpr int kImageWidth = 150, kImageHeight = 120;

// A pixel of every channel value somewhere, different for each eye.
Pixel Colourful(int eye, int x, int y) {
  const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                     static_cast<unsigned>(eye + 1) * 83492791u;
  return (h ^ (h >> 13) ^ (h >> 7)) & 0xFFFFFF;
}

int R(Pixel p) { return static_cast<int>(p >> 16 & 0xFF); }
int G(Pixel p) { return static_cast<int>(p >> 8 & 0xFF); }
int B(Pixel p) { return static_cast<int>(p & 0xFF); }
Pixel Rgb(int r, int g, int b) { return static_cast<Pixel>(r << 16 | g << 8 | b); }

// Dubois's published matrices, as printed.
struct Matrices {
  double left[3][3];
  double right[3][3];
};
constexpr Matrices kRedCyan{{{0.437, 0.449, 0.164}, {-0.062, -0.062, -0.024}, {-0.048, -0.050, -0.017}},
                            {{-0.011, -0.032, -0.007}, {0.377, 0.761, 0.009}, {-0.026, -0.093, 1.234}}};
constexpr Matrices kGreenMagenta{{{-0.062, -0.158, -0.039}, {0.284, 0.668, 0.143}, {-0.015, -0.027, 0.021}},
                                 {{0.529, 0.705, 0.024}, {-0.016, -0.015, -0.065}, {0.009, 0.075, 0.937}}};
constexpr Matrices kAmberBlue{{{1.062, -0.205, 0.299}, {-0.026, 0.908, 0.068}, {-0.038, -0.173, 0.022}},
                              {{-0.016, -0.123, -0.017}, {0.006, 0.062, -0.017}, {0.094, 0.185, 0.911}}};

// The matrix product on the stored values, rounded half up (exactly, in
// thousandths) and clamped.
Pixel Dubois(const Matrices& m, Pixel l, Pixel r) {
  const int lv[3] = {R(l), G(l), B(l)}, rv[3] = {R(r), G(r), B(r)};
  int out[3];
  for (int c = 0; c < 3; ++c) {
    long long thousandths = 0;
    for (int k = 0; k < 3; ++k)
      thousandths += std::llround(m.left[c][k] * 1000) * lv[k] + std::llround(m.right[c][k] * 1000) * rv[k];
    const double value = std::floor(static_cast<double>(thousandths) / 1000.0 + 0.5);
    out[c] = static_cast<int>(std::clamp(value, 0.0, 255.0));
  }
  return Rgb(out[0], out[1], out[2]);
}

int Luma(Pixel p) { return static_cast<int>(std::floor((299 * R(p) + 587 * G(p) + 114 * B(p)) / 1000.0 + 0.5)); }

int Mean(int a, int b) { return (a + b + 1) / 2; }
Pixel MeanPixel(Pixel a, Pixel b) { return Rgb(Mean(R(a), R(b)), Mean(G(a), G(b)), Mean(B(a), B(b))); }

class CompositionsTest : public PresenterTest {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    PaintEyes(kImageWidth, kImageHeight, Colourful);
    Stereo().SetLeftDx(7);
    Stereo().SetLeftDy(-4);
    Stereo().SetRightDx(-5);
    Stereo().SetRightDy(9);
  }

  void Compose(StereoComposition composition) {
    Stereo().SetComposition(composition);
    Stereo().SetActive(true);
  }

  // What eye `eye` (0 left) sees at (x, y) of the control: its image at
  // its offsets, with the images swapped when `imagesSwapped`.
  Pixel View(int eye, int x, int y, bool imagesSwapped = false) {
    const int dx = eye == 0 ? Stereo().LeftDx() : Stereo().RightDx();
    const int dy = eye == 0 ? Stereo().LeftDy() : Stereo().RightDy();
    const int ix = x - dx, iy = y - dy;
    if (ix < 0 || iy < 0 || ix >= kImageWidth || iy >= kImageHeight) return PixelOf(kOwnerColor);
    return Colourful(imagesSwapped ? 1 - eye : eye, ix, iy);
  }

  // Every pixel of the control's frame against `expected`.
  void ExpectFrame(const std::function<Pixel(int x, int y)>& expected, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < kHeight && wrong < 5; ++y)
      for (int x = 0; x < kWidth && wrong < 5; ++x)
        if (FrameAt(x, y) != expected(x, y)) {
          ++wrong;
          ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << Describe(FrameAt(x, y)) << " where "
                        << Describe(expected(x, y)) << " was expected";
        }
  }
};

TEST_F(CompositionsTest, DuboisAnaglyphsAreTheirMatricesOnTheStoredValuesClamped) {
  const std::pair<StereoComposition, const Matrices*> cases[] = {
      {StereoComposition::kDuboisRedCyan, &kRedCyan},
      {StereoComposition::kDuboisGreenMagenta, &kGreenMagenta},
      {StereoComposition::kDuboisAmberBlue, &kAmberBlue},
  };
  for (const auto& [composition, matrices] : cases) {
    Compose(composition);
    ExpectFrame([&](int x, int y) { return Dubois(*matrices, View(0, x, y), View(1, x, y)); },
                std::string(CompositionName(composition)));
  }
  // Pure white in both eyes overflows red/cyan's blue and clamps.
  EXPECT_EQ(Dubois(kRedCyan, 0xFFFFFF, 0xFFFFFF), Rgb(255, 255, 255));
  EXPECT_EQ(Dubois(kRedCyan, 0x0000FF, 0x000000), Rgb(42, 0, 0));
}

TEST_F(CompositionsTest, HalfColourAndGreyTakeTheLumaOfTheirEyes) {
  Compose(StereoComposition::kHalfColour);
  ExpectFrame([&](int x, int y) { return Rgb(Luma(View(0, x, y)), G(View(1, x, y)), B(View(1, x, y))); },
              "half-colour");
  Compose(StereoComposition::kGrey);
  ExpectFrame([&](int x, int y) {
    const int right = Luma(View(1, x, y));
    return Rgb(Luma(View(0, x, y)), right, right);
  }, "grey");
}

TEST_F(CompositionsTest, ColumnsAndCheckerboardKeepTheirParityThroughOffsetsAndReversals) {
  struct Case {
    bool imagesReversed;
    bool glassesReversed;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    Stereo().SetReversed(c.imagesReversed);
    SteerGlasses().reversed = c.glassesReversed;
    // Reversed images swap which image each view shows; reversed glasses
    // swap which view each eye's columns take.
    auto eyeOf = [&](bool leftsPlace) { return leftsPlace != c.glassesReversed ? 0 : 1; };
    const std::string what = std::string(c.imagesReversed ? "reversed images" : "images") + ", " +
                             (c.glassesReversed ? "reversed glasses" : "glasses");
    Compose(StereoComposition::kColumns);
    ExpectFrame([&](int x, int y) { return View(eyeOf(x % 2 == 0), x, y, c.imagesReversed); }, "columns, " + what);
    Compose(StereoComposition::kCheckerboard);
    ExpectFrame([&](int x, int y) { return View(eyeOf((x + y) % 2 == 0), x, y, c.imagesReversed); },
                "checkerboard, " + what);
  }
}

TEST_F(CompositionsTest, SqueezedHalvesAreTheMeansOfNeighbouringPixels) {
  Compose(StereoComposition::kHalfLeftRight);
  ExpectFrame([&](int x, int y) {
    const int eye = x < kWidth / 2 ? 0 : 1;
    const int sx = 2 * (x % (kWidth / 2));
    return MeanPixel(View(eye, sx, y), View(eye, sx + 1, y));
  }, "half-left-right");
  Compose(StereoComposition::kHalfOverUnder);
  ExpectFrame([&](int x, int y) {
    const int eye = y < kHeight / 2 ? 0 : 1;
    const int sy = 2 * (y % (kHeight / 2));
    return MeanPixel(View(eye, x, sy), View(eye, x, sy + 1));
  }, "half-over-under");
}

TEST_F(CompositionsTest, AnOddSizeLeavesTheLastColumnOrRowInTheOwnersColour) {
  Control().SetBounds(kLeft, kTop, 201, 151);
  Compose(StereoComposition::kHalfLeftRight);
  for (int y : {0, 75, 150}) EXPECT_EQ(FrameAt(200, y), PixelOf(kOwnerColor)) << y;
  EXPECT_EQ(FrameAt(100, 20), MeanPixel(View(1, 0, 20), View(1, 1, 20)));
  Compose(StereoComposition::kHalfOverUnder);
  for (int x : {0, 100, 200}) EXPECT_EQ(FrameAt(x, 150), PixelOf(kOwnerColor)) << x;
  EXPECT_EQ(FrameAt(30, 75), MeanPixel(View(1, 30, 0), View(1, 30, 1)));
}

TEST_F(CompositionsTest, EyeImagesOfAnotherFormatMakeTheSameViews) {
  Stereo().LeftBitmap->SetPixelFormat(pf24bit);
  Compose(StereoComposition::kColumns);
  ExpectFrame([&](int x, int y) { return View(x % 2, x, y); }, "columns from a 24-bit left image");
}

TEST_F(CompositionsTest, ACompositionTakesThePlaceOfTheModeWhileStereoRuns) {
  // Page flipping first, so that pages and their show rectangles exist.
  Activate(3);
  ASSERT_TRUE(Stereo().Active());
  Compose(StereoComposition::kColumns);
  EXPECT_EQ(Stereo().ActiveComposition(), StereoComposition::kColumns);
  EXPECT_EQ(Stereo().ActiveMode(), 0);
  EXPECT_EQ(Stereo().Mode(), 3);
  // The frame reaches the screen as in the bitmap modes, and a flip cycle
  // puts no page over it.
  Stereo().Flip(0);
  EXPECT_EQ(SeenAt(20, 30), View(0, 20, 30));
  EXPECT_EQ(SeenAt(21, 30), View(1, 21, 30));

  // Choosing a composition stops stereo output, as choosing a mode does;
  // stopped, the mono view shows.
  Stereo().SetComposition(StereoComposition::kGrey);
  EXPECT_FALSE(Stereo().Active());
  EXPECT_EQ(Stereo().ActiveComposition(), StereoComposition::kNone);
  EXPECT_EQ(FrameAt(21, 30), View(0, 21, 30));

  // Without a composition the mode is back in effect.
  Stereo().SetComposition(StereoComposition::kNone);
  Stereo().SetMode(1);
  Stereo().SetActive(true);
  EXPECT_EQ(Stereo().ActiveMode(), 1);
  EXPECT_EQ(Stereo().ActiveComposition(), StereoComposition::kNone);
}

// Both builds of the row loops on raw views, away from the presenter: odd
// sizes (so every vector loop meets its tail), views that start anywhere in
// memory and one that runs bottom-up, bytes above the colour that must be
// ignored, and extremes that clamp both ways. Every pixel is held to the
// arithmetic above, the frame's memory beside each row stays untouched,
// and a frame made in two bands equals the whole.
class CompositionBuildsTest : public ::testing::Test {
 protected:
  static constexpr Pixel kBackground = 0xAB123456;  // the top byte goes
  static constexpr Pixel kUntouched = 0xDEADBEEF;

  // Raw view pixels: a hash with all 32 bits set somewhere, and now and
  // then a pixel at the ends of the channels.
  static Pixel Raw(int eye, int x, int y) {
    static constexpr Pixel kExtremes[] = {0x00000000, 0xFFFFFFFF, 0x00FF0000, 0xFF00FF00, 0x000000FF,
                                          0x00FFFF00, 0x8000FFFF, 0x00FF00FF, 0x00010101, 0x00FEFEFE};
    if ((x * 7 + y * 3 + eye) % 5 == 0) return kExtremes[static_cast<unsigned>(x + 3 * y + eye) % 10];
    unsigned h = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 2246822519u ^
                 static_cast<unsigned>(eye + 1) * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    return h ^ (h >> 13);
  }

  // What the composition makes at (x, y) of a width x height frame.
  static Pixel Expected(StereoComposition c, int x, int y, int width, int height) {
    const Pixel l = Raw(0, x, y), r = Raw(1, x, y);
    const int halfWidth = width / 2, halfHeight = height / 2;
    switch (c) {
      case StereoComposition::kDuboisRedCyan: return Dubois(kRedCyan, l, r);
      case StereoComposition::kDuboisGreenMagenta: return Dubois(kGreenMagenta, l, r);
      case StereoComposition::kDuboisAmberBlue: return Dubois(kAmberBlue, l, r);
      case StereoComposition::kHalfColour: return Rgb(Luma(l), G(r), B(r));
      case StereoComposition::kGrey: return Rgb(Luma(l), Luma(r), Luma(r));
      case StereoComposition::kColumns: return (x % 2 == 0 ? l : r) & 0xFFFFFF;
      case StereoComposition::kCheckerboard: return ((x + y) % 2 == 0 ? l : r) & 0xFFFFFF;
      case StereoComposition::kHalfLeftRight: {
        if (x >= 2 * halfWidth) return kBackground & 0xFFFFFF;
        const int eye = x < halfWidth ? 0 : 1, sx = 2 * (x % halfWidth);
        return MeanPixel(Raw(eye, sx, y), Raw(eye, sx + 1, y));
      }
      case StereoComposition::kHalfOverUnder: {
        if (y >= 2 * halfHeight) return kBackground & 0xFFFFFF;
        const int eye = y < halfHeight ? 0 : 1, sy = 2 * (y % halfHeight);
        return MeanPixel(Raw(eye, x, sy), Raw(eye, x, sy + 1));
      }
      case StereoComposition::kNone: break;
    }
    return 0;
  }

  // A width x height frame of memory with `pad` pixels after each row, its
  // first row `offset` pixels into the block.
  struct Rows {
    std::vector<Pixel> memory;
    PixelRows rows;
    Rows(int width, int height, int offset, int pad, bool bottomUp) {
      const int stride = width + pad;
      memory.assign(static_cast<std::size_t>(offset + stride * height + pad), kUntouched);
      Pixel* top = memory.data() + offset + (bottomUp ? stride * (height - 1) : 0);
      rows = PixelRows{top, bottomUp ? -stride : stride};
    }
  };

  static Rows View(int eye, int width, int height, bool bottomUp) {
    Rows view(width, height, 1 + eye, 3, bottomUp);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) view.rows.Row(y)[x] = Raw(eye, x, y);
    return view;
  }
};

TEST_F(CompositionBuildsTest, BothBuildsMakeThePixelsOfTheArithmeticOnOddSizesAndOffsets) {
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {7, 5}, {8, 2}, {17, 9}, {31, 4}, {64, 3}, {203, 37}};
  std::vector<CompositionBuild> builds{CompositionBuild::kBaseline};
  if (HasCompositionBuild(CompositionBuild::kAvx2)) builds.push_back(CompositionBuild::kAvx2);
  for (const CompositionBuild build : builds) {
    const char* buildName = build == CompositionBuild::kBaseline ? "baseline" : "avx2";
    for (const auto& [width, height] : sizes) {
      const Rows left = View(0, width, height, false), right = View(1, width, height, true);
      for (StereoComposition c : kStereoCompositions) {
        if (c == StereoComposition::kNone) continue;
        const std::string what = std::string(buildName) + ", " + std::string(CompositionName(c)) + ", " +
                                 std::to_string(width) + " x " + std::to_string(height);
        Rows whole(width, height, 3, 5, false), banded(width, height, 1, 2, true);
        ComposeViewRowsWith(build, c, left.rows, right.rows, whole.rows, width, height, 0, height, kBackground);
        const int split = height / 2 + 1;
        ComposeViewRowsWith(build, c, left.rows, right.rows, banded.rows, width, height, split, height, kBackground);
        ComposeViewRowsWith(build, c, left.rows, right.rows, banded.rows, width, height, 0, split, kBackground);
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
          for (int x = 0; x < width && wrong < 5; ++x) {
            const Pixel expected = Expected(c, x, y, width, height);
            if (whole.rows.Row(y)[x] != expected || banded.rows.Row(y)[x] != expected) {
              ++wrong;
              ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << Describe(whole.rows.Row(y)[x])
                            << " whole, " << Describe(banded.rows.Row(y)[x]) << " in bands, where "
                            << Describe(expected) << " was expected";
            }
          }
          for (int x = width; x < width + 5; ++x)
            if (whole.rows.Row(y)[x] != kUntouched) ++wrong, ADD_FAILURE() << what << ": wrote beyond row " << y;
        }
        EXPECT_EQ(whole.memory.front(), kUntouched) << what;
        EXPECT_EQ(banded.memory.back(), kUntouched) << what;
      }
    }
  }
}

TEST(CompositionNames, EveryNameReadsBackAndOthersAreRefused) {
  for (StereoComposition composition : kStereoCompositions)
    EXPECT_EQ(CompositionByName(CompositionName(composition)), composition) << CompositionName(composition);
  EXPECT_EQ(CompositionName(StereoComposition::kDuboisRedCyan), "dubois-red-cyan");
  EXPECT_EQ(CompositionName(StereoComposition::kHalfColour), "half-colour");
  EXPECT_FALSE(CompositionByName("dubois"));
  EXPECT_FALSE(CompositionByName(""));
}

}  // namespace
}  // namespace presenter_test
