#include <win32/font_engine.h>

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace win32 {
namespace {

// Columns and rows of a mask that carry ink above `threshold`, in pen
// coordinates (x from the pen start, y from the baseline).
struct InkBox {
  // Starts inside out, so the first inked pixel sets all four edges and a box that met no ink
  // still has right below left.
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  bool Empty() const { return right < left; }
};

// right and bottom are one past the last inked pixel. With mask.left at -1, ink only in column 3
// gives left 2 and right 3.
InkBox InkOf(const TextMask& mask, int threshold = 0) {
  InkBox box;
  for (int row = 0; row < mask.height; ++row)
    for (int column = 0; column < mask.width; ++column)
      if (mask.At(column, row) > threshold) {
        box.left = std::min(box.left, column + mask.left);
        box.right = std::max(box.right, column + mask.left + 1);
        box.top = std::min(box.top, row + mask.top);
        box.bottom = std::max(box.bottom, row + mask.top + 1);
      }
  return box;
}

class FontRendering : public ::testing::Test {
 protected:
  static FontPtr Open(const char* face, int height, bool bold = false, bool italic = false) {
    FontRequest request;
    request.faceName = face;
    request.height = -height;
    request.bold = bold;
    request.italic = italic;
    FontPtr font = FontEngine::Instance().Open(request);
    EXPECT_NE(font, nullptr);
    return font;
  }
  void SetUp() override { ASSERT_NE(sans_, nullptr); }
  FontPtr sans_ = Open("Arial", 24);
};

// Text is one byte per character, so the two bytes above 0x7F count as one character each. The
// total, the measured width and the per-character advances must agree, which leaves no room for
// kerning between letters.
TEST_F(FontRendering, WidthIsTheSumOfAdvances) {
  for (const std::string text : {"", "W", "Hello, world", "iiiiWWWW", "A\xE9\x80z"}) {
    const TextMask mask = sans_->Render(text);
    int sum = 0;
    // Where char is signed, 0xE9 would otherwise arrive as -23.
    for (const char c : text) sum += sans_->Advance(static_cast<unsigned char>(c));
    EXPECT_EQ(mask.advance, sum) << text;
    EXPECT_EQ(sans_->MeasureWidth(text), sum) << text;
    EXPECT_EQ(std::accumulate(mask.advances.begin(), mask.advances.end(), 0), sum) << text;
    EXPECT_EQ(mask.advances.size(), text.size());
  }
}

// Inequalities, because ink may overhang the cell; the mask may grow beyond it but never be
// smaller.
TEST_F(FontRendering, MaskCoversTheWholeCell) {
  const TextMask mask = sans_->Render("Tg");
  const FontMetrics& m = sans_->Metrics();
  EXPECT_LE(mask.left, 0);
  EXPECT_GE(mask.left + mask.width, mask.advance);
  EXPECT_LE(mask.top, -m.ascent);
  EXPECT_GE(mask.top + mask.height, m.descent);
  EXPECT_EQ(mask.coverage.size(), static_cast<std::size_t>(mask.width * mask.height));
}

TEST_F(FontRendering, CapitalIIsAStemFromTheBaselineToCapHeight) {
  const TextMask mask = sans_->Render("I");
  // Above 127 means more than half covered, which drops the faint antialiased edges and leaves the
  // solid stem.
  const InkBox ink = InkOf(mask, 127);
  ASSERT_FALSE(ink.Empty());
  // Inside its own advance, with side bearings on both sides.
  EXPECT_GT(ink.left, 0);
  EXPECT_LT(ink.right, mask.advance);
  // A stem a few pixels wide, standing on the baseline, about 0.73 em tall.
  EXPECT_GE(ink.right - ink.left, 2);
  EXPECT_LE(ink.right - ink.left, 4);
  EXPECT_EQ(ink.bottom, 0);
  // 0.73 times 24 is 17.52, so a height of 17 to 19 rows passes.
  EXPECT_NEAR(-ink.top, 0.73 * 24, 1.5);
  // Every row of the stem is solid across its width.
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x)
      EXPECT_GT(mask.At(x - mask.left, y - mask.top), 127) << x << "," << y;
}

TEST_F(FontRendering, DescendersGoBelowTheBaseline) {
  const InkBox x = InkOf(sans_->Render("x"));
  const InkBox g = InkOf(sans_->Render("g"));
  // One row below the baseline is allowed for soft edges at the foot of the letter.
  EXPECT_LE(x.bottom, 1);
  EXPECT_GT(g.bottom, 3);
  EXPECT_LE(g.bottom, sans_->Metrics().descent);
}

TEST_F(FontRendering, BoldIsWiderAndDarker) {
  const FontPtr bold = Open("Arial", 24, /*bold=*/true);
  ASSERT_NE(bold, nullptr);
  const std::string text = "Bold text is wider";
  EXPECT_GT(bold->MeasureWidth(text), sans_->MeasureWidth(text));
  auto totalInk = [](const TextMask& mask) {
    return std::accumulate(mask.coverage.begin(), mask.coverage.end(), 0L);
  };
  EXPECT_GT(totalInk(bold->Render("I")), totalInk(sans_->Render("I")) * 5 / 4);
}

TEST_F(FontRendering, ItalicLeansRight) {
  const FontPtr italic = Open("Arial", 24, false, /*italic=*/true);
  ASSERT_NE(italic, nullptr);
  const TextMask mask = italic->Render("I");
  // The stem's top row sits further right than its bottom row.
  auto inkCentre = [&](int y) {
    int sum = 0, weight = 0;
    for (int column = 0; column < mask.width; ++column) {
      sum += (column + mask.left) * mask.At(column, y - mask.top);
      weight += mask.At(column, y - mask.top);
    }
    return weight ? static_cast<double>(sum) / weight : 0.0;
  };
  const InkBox ink = InkOf(mask, 127);
  EXPECT_GT(inkCentre(ink.top), inkCentre(ink.bottom - 1) + 2);
}

TEST_F(FontRendering, MonospacedFaceHasOneAdvance) {
  const FontPtr mono = Open("Courier New", 16);
  ASSERT_NE(mono, nullptr);
  const int expected = mono->Advance('M');
  for (const char c : std::string("il.W@ _"))
    EXPECT_EQ(mono->Advance(static_cast<unsigned char>(c)), expected) << c;
}

TEST_F(FontRendering, SpaceAdvancesWithoutInk) {
  const TextMask mask = sans_->Render("   ");
  EXPECT_GT(mask.advance, 0);
  EXPECT_TRUE(InkOf(mask).Empty());
}

TEST_F(FontRendering, CodePageCharactersHaveGlyphs) {
  // 0x80 is the euro sign in the Western code page, 0xE9 e-acute: both are
  // real glyphs, not the empty box of a missing character.
  const TextMask euro = sans_->Render("\x80");
  const TextMask missing = sans_->Render("\x81");  // undefined in the code page
  EXPECT_FALSE(InkOf(euro).Empty());
  // A missing character may draw a box, so having ink proves little; the euro must also differ
  // from what an undefined code draws.
  EXPECT_NE(euro.coverage, missing.coverage);
  const InkBox eAcute = InkOf(sans_->Render("\xE9"));
  const InkBox e = InkOf(sans_->Render("e"));
  EXPECT_LT(eAcute.top, e.top);  // the accent rises above the plain letter
}

struct DecorationCase {
  const char* name;
  TextDecorations decorations;
};

class Decorations : public FontRendering, public ::testing::WithParamInterface<DecorationCase> {};

// Spaces leave no ink of their own, so each inked pixel belongs to the decoration. Within the
// advance, a pixel must be fully covered inside the band and empty outside it, with no soft edges.
TEST_P(Decorations, DrawASolidBandAcrossTheCell) {
  const FontMetrics& m = sans_->Metrics();
  const TextMask mask = sans_->Render("  ", GetParam().decorations);
  const bool under = GetParam().decorations.underline;
  // strikeoutOffset counts upwards while y grows downwards, hence the minus sign: an offset of 7
  // puts the first row at -7. The underline starts below the baseline, and the strikeout must end
  // above it.
  const int first = under ? m.underlineOffset : -m.strikeoutOffset;
  const int rows = under ? m.underlineThickness : m.strikeoutThickness;
  for (int y = mask.top; y < mask.top + mask.height; ++y)
    for (int x = 0; x < mask.advance; ++x) {
      const bool inBand = y >= first && y < first + rows;
      EXPECT_EQ(mask.At(x - mask.left, y - mask.top), inBand ? 255 : 0) << x << "," << y;
    }
  if (under)
    EXPECT_GT(first, 0);
  else
    EXPECT_LT(first + rows, 0);
}

INSTANTIATE_TEST_SUITE_P(UnderlineAndStrikeOut, Decorations,
                         ::testing::Values(DecorationCase{"underline", {true, false}},
                                           DecorationCase{"strikeout", {false, true}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace win32
