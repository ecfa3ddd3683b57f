/*
 * Tests how the font engine turns a request into a shared font, covering sizes, metrics, file
 * choice, failures, lifetime and threads. Most tests go through the process-wide instance, whose
 * fonts stay shared between tests. Those that need a bad folder, a short-lived engine or glyphs
 * not yet drawn build an engine of their own from a folder path.
 */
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
