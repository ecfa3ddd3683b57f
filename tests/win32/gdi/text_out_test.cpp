/*
 * Draws text through the GDI calls into off-screen canvases and checks the pixels, extents and
 * metrics that come back. The fixture selects one font into a canvas and sets page, ink and
 * background mode; a test then changes DC state, draws, and compares the result with a glyph mask
 * from the font engine, with the metrics, or with a second canvas drawn another way. Extents and
 * metrics belong to whichever font is selected at the time of the call, so the order of selecting
 * and measuring matters. Other tests follow font handles from creation to deletion.
 */
#include <win32/font_engine.h>
#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/gdi_text.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text_canvas.h"

namespace win32 {
namespace {

using testing::Edges;
using testing::TextCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A negative height asks for the character height and a positive one for the whole cell, so
// Arial(-24) gives tmHeight - tmInternalLeading = 24. The zeroed struct also fixes the bytes
// behind the face name, which the round-trip test compares with memcmp.
LOGFONTA Arial(LONG height, LONG weight = FW_NORMAL) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

// A canvas with a font selected, black text on a white page.
class TextOutTest : public ::testing::Test {
 protected:
  // Derived fixtures pass a pixel format and keep the default font. The font comes by value
  // because CreateFontIndirectA needs an address.
  explicit TextOutTest(PixelFormat format = PixelFormat::Rgb32(), LOGFONTA font = Arial(-24))
      : canvas_(160, 80, format), font_(CreateFontIndirectA(&font)) {
    previous_ = SelectObject(canvas_.dc(), font_);
    canvas_.Clear(kWhite);
    SetTextColor(canvas_.dc(), kBlack);
    SetBkMode(canvas_.dc(), TRANSPARENT);
  }
  ~TextOutTest() override {
    // The font has to leave the DC before it is deleted. canvas_ is a member and is destroyed
    // after this body, so its DC is still usable here.
    SelectObject(canvas_.dc(), previous_);
    DeleteObject(font_);
  }

  // The same face, straight from the engine: the reference for placement.
  FontPtr EngineFont(LONG height = -24) const {
    // The height must equal that of the font selected in the DC, because the tests compare this
    // font's masks with the canvas pixel by pixel.
    return FontEngine::Instance().Open(FontRequest{"Arial", FontFamily::Sans, height});
  }
  TEXTMETRICA Metrics() const {
    TEXTMETRICA tm{};
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(GetTextMetricsA(canvas_.dc(), &tm));
    return tm;
  }
  SIZE Extent(const std::string& text) const {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(canvas_.dc(), text.data(), static_cast<int>(text.size()), &size));
    return size;
  }
  void Draw(int x, int y, const std::string& text) {
    // A failed ASSERT leaves only this helper; the calling test runs on and reports its own checks
    // as well.
    ASSERT_TRUE(TextOutA(canvas_.dc(), x, y, text.data(), static_cast<int>(text.size())));
  }

  TextCanvas canvas_;
  HFONT font_;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(TextOutTest, ExtentIsTheSumOfTheAdvances) {
  const std::string text = "Stereo pair, 3D!";
  LONG sum = 0;
  // Each character is measured alone, so the comparison holds only while no kerning is applied
  // between neighbours.
  for (const char c : text) sum += Extent(std::string(1, c)).cx;
  EXPECT_EQ(Extent(text).cx, sum);
  EXPECT_EQ(Extent(text).cy, Metrics().tmHeight);
  EXPECT_EQ(Extent("").cx, 0);
}

TEST_F(TextOutTest, InkLandsWhereTheGlyphMaskSays) {
  // Every pixel is the white page darkened by exactly the glyph coverage,
  // the mask's pen origin on the baseline at (x, y + ascent).
  const int x = 10, y = 5;
  Draw(x, y, "I");
  const TextMask mask = EngineFont()->Render("I");
  const int baseline = y + Metrics().tmAscent;
  for (int py = 0; py < canvas_.height(); ++py)
    for (int px = 0; px < canvas_.width(); ++px) {
      // Turns a buffer pixel into a mask position: the pixel at x + mask.left, baseline + mask.top
      // reads mask (0, 0).
      const int mx = px - x - mask.left, my = py - baseline - mask.top;
      // Outside the mask the coverage counts as 0, so the loop over the whole canvas also catches
      // ink that spills beyond the glyph.
      const int coverage = (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height) ? mask.At(mx, my) : 0;
      const int expected = 255 - coverage;
      // Black over white leaves 255 - coverage: a coverage of 100 should read 155. One level is
      // allowed for rounding, and red alone is enough for a grey pixel.
      ASSERT_NEAR(GetRValue(canvas_.Color(px, py)), expected, 1) << px << "," << py;
    }
}

TEST_F(TextOutTest, CapitalIInksOneStemInsideItsCell) {
  const int x = 20, y = 10;
  Draw(x, y, "I");
  const RECT ink = canvas_.Changed(kWhite);
  const TEXTMETRICA tm = Metrics();
  EXPECT_GT(ink.left, x);
  EXPECT_LT(ink.right, x + Extent("I").cx);
  EXPECT_LE(ink.right - ink.left, 5);  // a stem, with anti-aliased edges
  // The bottom edge is exclusive, so equality means that the last inked row is the one just above
  // the baseline.
  EXPECT_EQ(ink.bottom, y + tm.tmAscent);  // stands on the baseline
  EXPECT_GE(ink.top, y + tm.tmInternalLeading - 1);
  // Its middle column is solid black from top to bottom.
  const int middle = (ink.left + ink.right) / 2;
  // The first and last rows are left out, as the ends of the stem may be only partly covered.
  for (int row = ink.top + 1; row < ink.bottom - 1; ++row) EXPECT_EQ(canvas_.Color(middle, row), kBlack) << row;
}

TEST_F(TextOutTest, BoldIsWider) {
  const LOGFONTA description = Arial(-24, FW_BOLD);
  const HFONT bold = CreateFontIndirectA(&description);
  // Measured before the bold font is selected, because Extent uses the DC's current font.
  const LONG normal = Extent("Panel").cx;
  SelectObject(canvas_.dc(), bold);
  EXPECT_GT(Extent("Panel").cx, normal);
  EXPECT_EQ(Metrics().tmWeight, FW_BOLD);
  SelectObject(canvas_.dc(), font_);
  DeleteObject(bold);
}

// The expected edges are functions, so they follow the width and metrics measured at run time
// instead of fixed pixel numbers. Lambdas without captures convert to these pointers.
struct AlignCase {
  const char* name;
  UINT align;
  // Expected left edge and top edge of the cell, given the reference point,
  // the text width and the metrics.
  int (*left)(int x, int width);
  int (*top)(int y, const TEXTMETRICA& tm);
};

class TextAlignTest : public TextOutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, CellSitsWhereTheMetricsSay) {
  // An opaque red cell on the white page makes the cell itself visible.
  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(255, 0, 0));
  SetTextAlign(canvas_.dc(), GetParam().align);
  // The middle of the 160 by 80 canvas, so that a cell reaching left, right, up or down from the
  // point is not cut by the buffer.
  const int x = 80, y = 40;
  const std::string text = "Hx";
  Draw(x, y, text);
  const TEXTMETRICA tm = Metrics();
  const int width = Extent(text).cx;
  const int left = GetParam().left(x, width);
  const int top = GetParam().top(y, tm);
  // The changed area is the cell together with the ink, so equality also shows that no glyph
  // sticks out of its cell. For RightTop and a width of 30 the cell runs from 50 to 80.
  EXPECT_EQ(Edges(canvas_.Changed(kWhite)), Edges(RECT{left, top, left + width, top + tm.tmHeight}));
}

// Centring halves the width with integer division: a width of 31 at x = 80 gives a left edge of 65
// and a right edge of 96. The casts keep the lambdas returning int, which the function pointers
// require whatever type LONG is.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextAlignTest,
    ::testing::Values(
        AlignCase{"LeftTop", TA_LEFT | TA_TOP, [](int x, int) { return x; },
                  [](int y, const TEXTMETRICA&) { return y; }},
        AlignCase{"RightTop", TA_RIGHT | TA_TOP, [](int x, int w) { return x - w; },
                  [](int y, const TEXTMETRICA&) { return y; }},
        AlignCase{"CenterTop", TA_CENTER | TA_TOP, [](int x, int w) { return x - w / 2; },
                  [](int y, const TEXTMETRICA&) { return y; }},
        AlignCase{"LeftBaseline", TA_LEFT | TA_BASELINE, [](int x, int) { return x; },
                  [](int y, const TEXTMETRICA& tm) { return static_cast<int>(y - tm.tmAscent); }},
        AlignCase{"CenterBottom", TA_CENTER | TA_BOTTOM, [](int x, int w) { return x - w / 2; },
                  [](int y, const TEXTMETRICA& tm) { return static_cast<int>(y - tm.tmHeight); }},
        AlignCase{"RightBaseline", TA_RIGHT | TA_BASELINE, [](int x, int w) { return x - w; },
                  [](int y, const TEXTMETRICA& tm) { return static_cast<int>(y - tm.tmAscent); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextOutTest, UpdateCpDrawsAtAndAdvancesTheCurrentPosition) {
  SetTextAlign(canvas_.dc(), TA_UPDATECP);
  MoveToEx(canvas_.dc(), 7, 3, nullptr);
  Draw(1000, 1000, "AB");  // the coordinates are ignored
  POINT position{};
  GetCurrentPositionEx(canvas_.dc(), &position);
  // The pen moves by the text's extent and not by its ink, which is what lets a following call
  // join on without a gap.
  EXPECT_EQ(position.x, 7 + Extent("AB").cx);
  EXPECT_EQ(position.y, 3);
  EXPECT_GE(canvas_.Changed(kWhite).left, 7);  // 'A' starts at its pen
  EXPECT_LE(canvas_.Changed(kWhite).left, 8);

  // Drawing on continues the line: the two halves equal one call.
  Draw(0, 0, "CD");
  // The second canvas sets no text colour and relies on a new DC drawing in black. It borrows
  // font_ and is gone before the fixture deletes that font.
  TextCanvas whole(160, 80);
  whole.Clear(kWhite);
  SelectObject(whole.dc(), font_);
  SetBkMode(whole.dc(), TRANSPARENT);
  TextOutA(whole.dc(), 7, 3, "ABCD", 4);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(canvas_.Color(x, y), whole.Color(x, y)) << x << "," << y;
}

TEST_F(TextOutTest, UpdateCpWithRightAlignmentMovesLeft) {
  SetTextAlign(canvas_.dc(), TA_UPDATECP | TA_RIGHT);
  // With right alignment the current position is the right edge of the text, and it ends up at the
  // left edge: a width of 30 takes it from 120 to 90.
  MoveToEx(canvas_.dc(), 120, 10, nullptr);
  Draw(0, 0, "xyz");
  POINT position{};
  GetCurrentPositionEx(canvas_.dc(), &position);
  EXPECT_EQ(position.x, 120 - Extent("xyz").cx);
  EXPECT_LE(canvas_.Changed(kWhite).right, 120);
}

TEST_F(TextOutTest, TransparentLeavesTheCellAloneAndOpaqueFillsIt) {
  canvas_.Clear(RGB(0, 128, 0));
  Draw(10, 10, "  ");  // spaces: a cell without ink
  // When no pixel differs from the page, Changed gives an empty rectangle, whose right edge is not
  // beyond its left.
  EXPECT_LE(canvas_.Changed(RGB(0, 128, 0)).right, canvas_.Changed(RGB(0, 128, 0)).left);

  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(0, 0, 255));
  Draw(10, 10, "  ");
  const RECT cell{10, 10, 10 + Extent("  ").cx, 10 + Metrics().tmHeight};
  EXPECT_EQ(Edges(canvas_.Changed(RGB(0, 128, 0))), Edges(cell));
  EXPECT_EQ(canvas_.Color(cell.left, cell.top), RGB(0, 0, 255));
  // The right and bottom of a RECT are exclusive, so the last filled pixel lies one before each.
  EXPECT_EQ(canvas_.Color(cell.right - 1, cell.bottom - 1), RGB(0, 0, 255));
}

TEST_F(TextOutTest, OpaqueTextInksOverItsOwnBackground) {
  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(255, 255, 0));
  SetTextColor(canvas_.dc(), RGB(0, 0, 255));
  Draw(5, 5, "W");
  bool sawInk = false;
  const RECT cell{5, 5, 5 + Extent("W").cx, 5 + Metrics().tmHeight};
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const COLORREF c = canvas_.Color(x, y);
      // Only yellow, blue and their mixes: red falls as blue rises.
      EXPECT_EQ(GetRValue(c), GetGValue(c));
      // Yellow has no blue and the ink has nothing else, so a mix keeps the sum: a coverage of 100
      // gives red 155 and blue 100.
      EXPECT_EQ(GetRValue(c) + GetBValue(c), 255);
      sawInk |= c == RGB(0, 0, 255);
    }
  // A cell filled with plain yellow would pass the colour checks above, so at least one pixel of
  // full ink must have been seen.
  EXPECT_TRUE(sawInk);
}

TEST_F(TextOutTest, ClipAndOriginOfTheDcApply) {
  // A device origin moves logical (0, 0); a device clip keeps the text to
  // the right half.
  Draw(10, 10, "MMMM");
  TextCanvas reference(160, 80);
  reference.Clear(kWhite);
  SelectObject(reference.dc(), font_);
  SetBkMode(reference.dc(), TRANSPARENT);
  TextOutA(reference.dc(), 10, 10, "MMMM", 4);

  canvas_.Clear(kWhite);
  SetDeviceOrigin(canvas_.dc(), POINT{5, 7});
  // The clip is given in buffer coordinates and the origin does not shift it: the comparison below
  // cuts at column 50, not 55.
  SetDeviceClip(canvas_.dc(), {RECT{50, 0, 160, 80}});
  Draw(5, 3, "MMMM");  // lands at buffer (10, 10)
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) {
      const COLORREF expected = x < 50 ? kWhite : reference.Color(x, y);
      ASSERT_EQ(canvas_.Color(x, y), expected) << x << "," << y;
    }
}

TEST_F(TextOutTest, TextPastTheBufferEdgeIsCut) {
  // Text hanging over all four edges draws its inside part and touches no
  // memory outside the buffer (the sanitizer build watches that).
  Draw(-8, -10, "Edge");
  Draw(150, 70, "Edge");
  // The first text can reach only the left and top edges and the second only the right and bottom,
  // so a full rectangle shows that both were cut and neither was dropped.
  EXPECT_EQ(Edges(canvas_.Changed(kWhite)), Edges(RECT{0, 0, 160, 80}));
}

TEST_F(TextOutTest, BadCallsFailAndDrawNothing) {
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
  EXPECT_FALSE(TextOutA(canvas_.dc(), 0, 0, "x", -1));
  EXPECT_FALSE(TextOutA(canvas_.dc(), 0, 0, nullptr, 3));
  // A null pointer is accepted when the length is 0; the call above fails because it promises
  // three characters.
  EXPECT_TRUE(TextOutA(canvas_.dc(), 0, 0, nullptr, 0));
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint32A(canvas_.dc(), "x", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &size));
  EXPECT_FALSE(GetTextMetricsA(canvas_.dc(), nullptr));
  // Covers the successful empty call as well as the failed ones: none of them may have touched a
  // pixel.
  EXPECT_LE(canvas_.Changed(kWhite).right, canvas_.Changed(kWhite).left);
}

// ---- Pixel formats -----------------------------------------------------------------

class TextOn565 : public TextOutTest {
 protected:
  TextOn565() : TextOutTest(PixelFormat::Rgb565()) {}
};

TEST_F(TextOn565, CoverageBlendsBetweenPageAndInk) {
  const COLORREF page = RGB(255, 255, 255), ink = RGB(0, 0, 255);
  SetTextColor(canvas_.dc(), ink);
  const int x = 10, y = 10;
  Draw(x, y, "O");
  const TextMask mask = EngineFont()->Render("O");
  const int baseline = y + Metrics().tmAscent;
  int partial = 0;
  for (int my = 0; my < mask.height; ++my)
    for (int mx = 0; mx < mask.width; ++mx) {
      const int coverage = mask.At(mx, my);
      const COLORREF c = canvas_.Color(x + mask.left + mx, baseline + mask.top + my);
      ASSERT_EQ(GetBValue(c), 255);  // blue is the same in page and ink
      // White and blue can both be stored exactly in 5-6-5 bits, so pixels without coverage or
      // with full coverage must match without tolerance.
      if (coverage == 0) {
        ASSERT_EQ(c, page);
      }
      if (coverage == 255) {
        ASSERT_EQ(c, ink);
      }
      if (coverage > 0 && coverage < 255) {
        ++partial;
        // 5 and 6 bits of red and green: within one step of the exact mix.
        const double exact = 255.0 * (255 - coverage) / 255.0;
        // One step of a 5-bit channel is 255 / 31, about 8.2, and one of a 6-bit channel is 255 /
        // 63, about 4.05; the tolerances lie just above these.
        EXPECT_NEAR(GetRValue(c), exact, 8.5) << mx << "," << my;
        EXPECT_NEAR(GetGValue(c), exact, 4.5) << mx << "," << my;
      }
    }
  // Guards against a mask with hard edges, for which the blending checks above would never run.
  EXPECT_GT(partial, 10);  // an anti-aliased ring has soft edges
}

class TextOnIndexed : public TextOutTest {
 protected:
  // The base constructor has already cleared the canvas, but before these colours were in the
  // table. The page is cleared again at the end so that white is stored as entry 1, which the test
  // reads back.
  TextOnIndexed() : TextOutTest(PixelFormat::Indexed(8)) {
    auto& table = canvas_.buffer().colorTable;
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
    // RGBQUAD lists blue, green, red and a reserved byte, so the third value is the red one.
    table[2] = RGBQUAD{0, 0, 255, 0};  // red
    for (std::size_t i = 3; i < table.size(); ++i) table[i] = RGBQUAD{0, 255, 0, 0};
    canvas_.Clear(kWhite);
  }
};

TEST_F(TextOnIndexed, InkIsThresholdedToTheNearestEntry) {
  SetTextColor(canvas_.dc(), RGB(250, 10, 10));  // nearest entry: red
  const int x = 10, y = 10;
  Draw(x, y, "O");
  const TextMask mask = EngineFont()->Render("O");
  const int baseline = y + Metrics().tmAscent;
  for (int py = 0; py < canvas_.height(); ++py)
    for (int px = 0; px < canvas_.width(); ++px) {
      const int mx = px - x - mask.left, my = py - baseline - mask.top;
      const int coverage = (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height) ? mask.At(mx, my) : 0;
      // Pixels hold table indexes, so there is no mixing: a coverage of 127 leaves the page's
      // entry 1 and a coverage of 128 stores entry 2.
      ASSERT_EQ(canvas_.Pixel(px, py), coverage >= 128 ? 2u : 1u) << px << "," << py;
    }
}

TEST_F(TextOutTest, NonAntialiasedQualityDrawsHardEdges) {
  LOGFONTA description = Arial(-24);
  description.lfQuality = NONANTIALIASED_QUALITY;
  const HFONT hard = CreateFontIndirectA(&description);
  SelectObject(canvas_.dc(), hard);
  Draw(10, 10, "Os");
  int black = 0;
  for (int y = 0; y < canvas_.height(); ++y)
    for (int x = 0; x < canvas_.width(); ++x) {
      const COLORREF c = canvas_.Color(x, y);
      ASSERT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
      black += c == kBlack;
    }
  // A blank page would pass the two-colour check, so a fair number of black pixels is required
  // too.
  EXPECT_GT(black, 50);
  SelectObject(canvas_.dc(), font_);
  DeleteObject(hard);
}

// ---- Fonts as objects ----------------------------------------------------------------

TEST(FontObjects, DescriptionRoundTripsThroughGetObject) {
  LOGFONTA description = Arial(-17, FW_BOLD);
  description.lfItalic = 1;
  description.lfUnderline = 1;
  const HFONT font = CreateFontIndirectA(&description);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  // Without a buffer the call returns the size it would need.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
  LOGFONTA back{};
  ASSERT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONTA)));
  // LOGFONTA has no padding between its fields, and the bytes behind the name were zeroed, so
  // comparing raw memory is exact.
  EXPECT_EQ(std::memcmp(&back, &description, sizeof back), 0);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObjectType(font), 0u);
}

TEST(FontObjects, CreateFontAFillsTheDescription) {
  // The three flags are italic, underline and strike-out. With FALSE in the middle, taking
  // underline for strike-out would show.
  const HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, TRUE, FALSE, TRUE, ANSI_CHARSET, 0, 0, 0,
                                 FIXED_PITCH | FF_MODERN, "Courier New");
  LOGFONTA back{};
  ASSERT_TRUE(GetObjectA(font, sizeof back, &back));
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_STREQ(back.lfFaceName, "Courier New");
  DeleteObject(font);
}

TEST(FontObjects, CreatingAndDeletingLeaksNoHandles) {
  // Objects such as stock fonts may exist already, so only the difference counts.
  const std::size_t before = GdiObjectCount();
  for (int height : {-8, -12, 20, -40}) {
    const LOGFONTA description = Arial(height);
    const HFONT font = CreateFontIndirectA(&description);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(DeleteObject(font));
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(FontObjects, OverlongFaceNameIsCutNotOverrun) {
  LOGFONTA description{};
  description.lfHeight = -12;
  std::memset(description.lfFaceName, 'x', LF_FACESIZE);  // no terminator
  const HFONT font = CreateFontIndirectA(&description);
  ASSERT_NE(font, nullptr);
  LOGFONTA back{};
  GetObjectA(font, sizeof back, &back);
  // The 32 bytes hold no terminator; 31 characters are kept and the last place is used for it.
  EXPECT_EQ(std::strlen(back.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));
  DeleteObject(font);
}

struct MetricsCase {
  const char* face;
  LONG height;
  BYTE pitchAndFamily;
  bool fixed;
  BYTE family;
};

class TextMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(TextMetricsTest, DescribeTheSelectedFont) {
  const MetricsCase& c = GetParam();
  const HFONT font =
      CreateFontA(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, c.pitchAndFamily, c.face);
  TextCanvas canvas(8, 8);
  SelectObject(canvas.dc(), font);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  if (c.height < 0) {
    // For -13 the cell without its internal leading must be exactly 13 pixels high.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
  } else {
    EXPECT_NEAR(tm.tmHeight, c.height, 1);
  }
  // The flag's name is misleading: TMPF_FIXED_PITCH is set for fonts of variable pitch and clear
  // for fixed ones.
  EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, c.family);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// The first four cases pass no pitch or family, so these must follow from the face name. The last
// two have an empty or unknown name, so the requested pitch and family decide.
INSTANTIATE_TEST_SUITE_P(
    Faces, TextMetricsTest,
    ::testing::Values(MetricsCase{"Arial", -13, 0, false, FF_SWISS},
                      MetricsCase{"MS Sans Serif", 16, 0, false, FF_SWISS},
                      MetricsCase{"Courier New", -13, 0, true, FF_MODERN},
                      MetricsCase{"Times New Roman", -20, 0, false, FF_ROMAN},
                      MetricsCase{"", -14, FIXED_PITCH | FF_MODERN, true, FF_MODERN},
                      MetricsCase{"Unknown Face", -14, VARIABLE_PITCH | FF_ROMAN, false, FF_ROMAN}));

TEST(StockFonts, EveryDcStartsWithTheSystemFont) {
  const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetObjectType(system), static_cast<DWORD>(OBJ_FONT));
  // No font is selected here, so the text and metrics below come from what a new DC starts with.
  TextCanvas canvas(64, 32);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), system);
  canvas.Clear(kWhite);
  SetBkMode(canvas.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(canvas.dc(), 2, 2, "Hi", 2));
  EXPECT_GT(canvas.Changed(kWhite).right, 2);
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas.dc(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_NEAR(tm.tmHeight, 16, 1);
}

TEST(StockFonts, SurviveDeleteObject) {
  for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT,
                    SYSTEM_FIXED_FONT, DEVICE_DEFAULT_FONT}) {
    const HGDIOBJ font = GetStockObject(index);
    ASSERT_NE(font, nullptr) << index;
    // The return value is ignored; what counts is that the handle still names a font afterwards.
    DeleteObject(font);
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << index;
  }
}

TEST(StockFonts, DeletedSelectedFontFallsBackToTheSystemFont) {
  const LOGFONTA description = Arial(-30);
  const HFONT big = CreateFontIndirectA(&description);
  TextCanvas canvas(8, 8);
  const HGDIOBJ previous = SelectObject(canvas.dc(), big);
  // Deleted on purpose while it is still selected. A surviving 30-pixel font would give a much
  // taller cell than the 16 pixels expected below.
  DeleteObject(big);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_NEAR(tm.tmHeight, 16, 1);
  SelectObject(canvas.dc(), previous);
}

TEST(TextFace, NamesTheFamilyThatDraws) {
  const HFONT font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  TextCanvas canvas(8, 8);
  SelectObject(canvas.dc(), font);
  char name[LF_FACESIZE];
  // The returned length leaves out the terminator: the name has 16 characters. A buffer of 6
  // therefore holds 5 of them and the call returns 5.
  EXPECT_EQ(GetTextFaceA(canvas.dc(), sizeof name, name), 16);
  EXPECT_STREQ(name, "DejaVu Sans Mono");
  char shortName[6];
  EXPECT_EQ(GetTextFaceA(canvas.dc(), sizeof shortName, shortName), 5);
  EXPECT_STREQ(shortName, "DejaV");
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Decorations, UnderlineDrawsARuleAcrossTheCellBelowTheBaseline) {
  LOGFONTA description = Arial(-20);
  description.lfUnderline = 1;
  const HFONT font = CreateFontIndirectA(&description);
  TextCanvas canvas(100, 40);
  canvas.Clear(kWhite);
  SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  // With baseline alignment y = 25 is the baseline itself, so the rule must start below row 25.
  SetTextAlign(canvas.dc(), TA_BASELINE);
  TextOutA(canvas.dc(), 10, 25, "   ", 3);  // spaces: only the rule inks
  const RECT rule = canvas.Changed(kWhite);
  SIZE size{};
  GetTextExtentPoint32A(canvas.dc(), "   ", 3, &size);
  EXPECT_EQ(rule.left, 10);
  EXPECT_EQ(rule.right, 10 + size.cx);
  EXPECT_GT(rule.top, 25);
  EXPECT_LE(rule.bottom - rule.top, 3);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
}  // namespace win32
