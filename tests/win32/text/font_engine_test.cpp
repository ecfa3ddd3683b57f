#include <win32/debug.h>
#include <win32/font_engine.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace win32 {
namespace {

// Asks for Arial, which the engine serves from DejaVu Sans, as MetricsHangTogether confirms.
FontPtr OpenSans(int height, bool cell = false) {
  FontRequest request;
  request.faceName = "Arial";
  request.height = height;
  request.heightIsCell = cell;
  return FontEngine::Instance().Open(request);
}

TEST(FontEngine, SameRequestSharesOneFont) {
  const FontPtr first = OpenSans(-15);
  const FontPtr second = OpenSans(15);  // the sign of an em height does not matter
  ASSERT_NE(first, nullptr);
  // Compares pointers, not contents: equal requests must return the same font object.
  EXPECT_EQ(first, second);
  EXPECT_NE(first, OpenSans(16));
}

TEST(FontEngine, ZeroHeightGivesTheDefaultSize) {
  const FontPtr font = OpenSans(0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Metrics().emPixels, FontEngine::kDefaultCharacterHeight);
}

TEST(FontEngine, HugeRequestsAreClamped) {
  // The size is far beyond the limit, but its negation still fits in a 32-bit int.
  const FontPtr font = OpenSans(-2'000'000'000);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Metrics().emPixels, FontEngine::kMaxPixelHeight);
}

// With heightIsCell set, the height covers ascent plus descent, so the em size comes out smaller
// than the number asked for. Rounding to whole pixels may miss by one.
TEST(FontEngine, CellHeightSizesAscentPlusDescent) {
  for (int cell : {10, 16, 23, 40}) {
    const FontPtr font = OpenSans(cell, /*cell=*/true);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->Metrics().height, cell, 1) << cell;
    EXPECT_LT(font->Metrics().emPixels, font->Metrics().height);
  }
}

// Offsets are distances from the baseline: underlineOffset runs downwards and strikeoutOffset
// upwards. The underline, thickness included, must therefore fit in the descent, and the strikeout
// must lie within the ascent.
TEST(FontEngine, MetricsHangTogether) {
  const FontPtr font = OpenSans(-20);
  ASSERT_NE(font, nullptr);
  const FontMetrics& m = font->Metrics();
  EXPECT_EQ(m.emPixels, 20);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(m.internalLeading, m.height - m.emPixels);
  EXPECT_GT(m.ascent, m.descent);
  EXPECT_GT(m.averageCharWidth, 0);
  EXPECT_GE(m.maxCharWidth, m.averageCharWidth);
  EXPECT_GE(m.underlineOffset, 0);
  EXPECT_LE(m.underlineOffset + m.underlineThickness, m.descent);
  EXPECT_GT(m.strikeoutOffset, 0);
  EXPECT_LT(m.strikeoutOffset, m.ascent);
  EXPECT_EQ(m.familyName, "DejaVu Sans");
  EXPECT_FALSE(m.fixedPitch);
}

TEST(FontEngine, StylesOpenTheirOwnFiles) {
  // The request passes FontFamily::Sans on purpose: the name Courier New has to win and lead to
  // the monospaced face.
  FontRequest request{"Courier New", FontFamily::Sans, -14, false, true, true};
  const FontPtr font = FontEngine::Instance().Open(request);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Metrics().familyName, "DejaVu Sans Mono");
  EXPECT_TRUE(font->Metrics().bold);
  EXPECT_TRUE(font->Metrics().italic);
  EXPECT_TRUE(font->Metrics().fixedPitch);
}

TEST(FontEngine, MissingFolderFailsWithAReason) {
  FontEngine engine("/nonexistent/font/folder");
  std::string error;
  EXPECT_EQ(engine.Open(FontRequest{}, &error), nullptr);
  // The reason must name the file that was looked for; a default request looks for DejaVuSans.ttf.
  EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
}

TEST(FontEngine, FileThatIsNotAFontFails) {
  const char* scratch = std::getenv("DUOPANEL_TEST_TMP");
  const std::filesystem::path folder =
      std::filesystem::path(scratch ? scratch : "/tmp") / "text-not-a-font";
  std::filesystem::create_directories(folder);
  {
    // Carries the name a default request opens, so the engine finds the file and fails on its
    // contents instead of on its absence. The block closes it before the engine reads it.
    std::FILE* file = std::fopen((folder / "DejaVuSans.ttf").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a TrueType file", file);
    std::fclose(file);
  }
  FontEngine engine(folder);
  std::string error;
  EXPECT_EQ(engine.Open(FontRequest{}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// ---- A folder that lacks faces ------------------------------------------------------

// A scratch font folder holding links to some of the installed faces only.
std::filesystem::path FolderWith(const std::string& name, const std::vector<std::string>& files) {
  const char* scratch = std::getenv("DUOPANEL_TEST_TMP");
  const std::filesystem::path folder = std::filesystem::path(scratch ? scratch : "/tmp") / ("text-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const std::string& file : files)
    std::filesystem::create_symlink(FontEngine::Instance().Folder() / file, folder / file);
  return folder;
}

// How far right the ink of the top row of `mask` lies of the ink of its
// bottom row, in pixels (positive: the glyph leans right).
double Lean(const TextMask& mask) {
  auto centre = [&](int row) {
    double sum = 0, weight = 0;
    for (int column = 0; column < mask.width; ++column) {
      sum += static_cast<double>(column) * mask.At(column, row);
      weight += mask.At(column, row);
    }
    return weight > 0 ? sum / weight : -1.0;
  };
  int top = 0, bottom = mask.height - 1;
  while (top < bottom && centre(top) < 0) ++top;
  while (bottom > top && centre(bottom) < 0) --bottom;
  return centre(top) - centre(bottom);
}

long TotalInk(const TextMask& mask) {
  long sum = 0;
  for (const std::uint8_t c : mask.coverage) sum += c;
  return sum;
}

struct StandInCase {
  const char* name;
  std::vector<std::string> installed;
  bool bold, italic;
  const char* says;  // what the debugger output says about the stand-in
};

class MissingFace : public ::testing::TestWithParam<StandInCase> {};

// A style whose file is missing is drawn from the family's other faces, and
// the debugger output says which file is missing and what stands in, once.
TEST_P(MissingFace, IsDrawnFromAnotherFaceOfItsFamilyAndSaidOnce) {
  const StandInCase& c = GetParam();
  FontEngine engine(FolderWith(c.name, c.installed));
  FontEngine complete(FontEngine::Instance().Folder());
  const FontRequest upright{"Arial", FontFamily::Sans, -24};
  FontRequest styled = upright;
  styled.bold = c.bold;
  styled.italic = c.italic;

  ClearDebugOutput();
  const FontPtr font = engine.Open(styled);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Metrics().familyName, "DejaVu Sans");
  EXPECT_EQ(font->Metrics().bold, c.bold);
  EXPECT_EQ(font->Metrics().italic, c.italic);
  const std::string said = DebugOutputText();
  EXPECT_NE(said.find(FontFileName(FontFamily::Sans, c.bold, c.italic)), std::string::npos) << said;
  EXPECT_NE(said.find(c.says), std::string::npos) << said;

  // The stand-in looks like the style: slanted for an oblique, darker and
  // wider for a bold, as the real faces are.
  const FontPtr plain = complete.Open(upright);
  const TextMask stem = font->Render("l");
  if (c.italic) {
    EXPECT_GT(Lean(stem), Lean(plain->Render("l")) + 2);
  }
  if (c.bold) {
    EXPECT_GT(TotalInk(stem), TotalInk(plain->Render("l")) * 5 / 4);
    EXPECT_GT(font->MeasureWidth("bold text"), plain->MeasureWidth("bold text"));
  }

  // Another size of the same style is drawn the same way, without a word.
  ClearDebugOutput();
  styled.height = -13;
  EXPECT_NE(engine.Open(styled), nullptr);
  EXPECT_EQ(DebugOutputText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFace,
    ::testing::Values(
        StandInCase{"NoObliques", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}, false, true,
                    "DejaVuSans.ttf is drawn slanted in its place"},
        StandInCase{"NoBoldOblique", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}, true, true,
                    "DejaVuSans-Bold.ttf is drawn slanted in its place"},
        StandInCase{"OnlyTheRegularFace", {"DejaVuSans.ttf"}, true, false,
                    "DejaVuSans.ttf is drawn thickened in its place"},
        StandInCase{"OnlyTheRegularFaceForBoldOblique", {"DejaVuSans.ttf"}, true, true,
                    "DejaVuSans.ttf is drawn slanted and thickened in its place"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontEngine, AFamilyWithoutAnyFaceGivesNoFontAndSaysSo) {
  FontEngine engine(FolderWith("NoMono", {"DejaVuSans.ttf"}));
  ClearDebugOutput();
  std::string error;
  EXPECT_EQ(engine.Open(FontRequest{"Courier New", FontFamily::Mono, -12, false, false, true}, &error), nullptr);
  EXPECT_NE(error.find("DejaVuSansMono-Oblique.ttf"), std::string::npos) << error;
  const std::string said = DebugOutputText();
  EXPECT_NE(said.find("DejaVuSansMono-Oblique.ttf"), std::string::npos) << said;
  EXPECT_NE(said.find("text in that face is not drawn"), std::string::npos) << said;
  // The faces that are there still open.
  EXPECT_NE(engine.Open(FontRequest{"Arial", FontFamily::Sans, -12, false, false, true}), nullptr);
}

// The engine is destroyed at the end of the inner block while the font is still held. Rendering
// afterwards shows that a font keeps alive whatever it needs.
TEST(FontEngine, EnginesOutliveNoneOfTheirFonts) {
  FontPtr font;
  {
    FontEngine engine(FontEngine::Instance().Folder());
    font = engine.Open(FontRequest{});
  }
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->Render("still here").width, 0);
}

TEST(FontEngine, ConcurrentRenderingGivesTheSameInk) {
  // Fresh engine so that the threads race on rasterising the glyphs, not just
  // on reading ones another test already made.
  FontEngine engine(FontEngine::Instance().Folder());
  const std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
  // Drawn on one thread by a separate engine, which leaves the engine under test without any
  // glyphs made in advance.
  const TextMask reference = [&] {
    FontEngine other(FontEngine::Instance().Folder());
    return other.Open(FontRequest{"Tahoma", FontFamily::Sans, -17})->Render(text);
  }();

  // Sized before the threads start, so the references they capture stay valid; each thread writes
  // only its own element, and the results are read after the joins.
  std::vector<TextMask> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results)
    threads.emplace_back([&engine, &text, &result] {
      const FontPtr font = engine.Open(FontRequest{"Tahoma", FontFamily::Sans, -17});
      result = font->Render(text);
    });
  for (auto& thread : threads) thread.join();
  for (const TextMask& result : results) {
    EXPECT_EQ(result.width, reference.width);
    EXPECT_EQ(result.coverage, reference.coverage);
  }
}

}  // namespace
}  // namespace win32
