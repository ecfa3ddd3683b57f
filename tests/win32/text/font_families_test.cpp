/*
 * Tests the two steps that lead from a requested face name to a font file: ClassifyFaceName picks
 * a family, and FontFileName turns the family and style into a file name. The tables cover known
 * names, guessed names and names that give no clue. One test also checks the file names against
 * the engine's real font folder, so it needs the fonts installed.
 */
#include <win32/font_engine.h>
#include <win32/font_families.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace win32 {
namespace {

struct NamedFace {
  const char* name;
  FontFamily expected;
};

// Needs no fixture state; each parameter is one name with the family it must give.
class FaceNameTest : public ::testing::TestWithParam<NamedFace> {};

TEST_P(FaceNameTest, SortsIntoTheLookItAsksFor) {
  EXPECT_EQ(ClassifyFaceName(GetParam().name), GetParam().expected) << GetParam().name;
}

// Several names contain more than one clue. "MS Sans Serif" must be sans although it contains
// Serif, and "DejaVu Sans Mono" must be mono although it contains Sans. "ms shell dlg" and
// "COURIER" show that case is ignored, and the last two are made-up names that can only be sorted
// by the words in them.
INSTANTIATE_TEST_SUITE_P(
    KnownAndGuessedNames, FaceNameTest,
    ::testing::Values(NamedFace{"Arial", FontFamily::Sans}, NamedFace{"MS Sans Serif", FontFamily::Sans},
                      NamedFace{"Tahoma", FontFamily::Sans}, NamedFace{"ms shell dlg", FontFamily::Sans},
                      NamedFace{"Courier New", FontFamily::Mono}, NamedFace{"COURIER", FontFamily::Mono},
                      NamedFace{"Lucida Console", FontFamily::Mono},
                      NamedFace{"DejaVu Sans Mono", FontFamily::Mono},
                      NamedFace{"Times New Roman", FontFamily::Serif},
                      NamedFace{"MS Serif", FontFamily::Serif}, NamedFace{"DejaVu Serif", FontFamily::Serif},
                      NamedFace{"Some Sans Face", FontFamily::Sans},
                      NamedFace{"Acme Serif Display", FontFamily::Serif}));

// An empty or uninformative name takes the family given as second argument, and without that
// argument it falls to Sans, as Wingdings does.
TEST(FaceNameFallback, NamesThatSayNothingTakeTheHint) {
  EXPECT_EQ(ClassifyFaceName("", FontFamily::Mono), FontFamily::Mono);
  EXPECT_EQ(ClassifyFaceName("System", FontFamily::Serif), FontFamily::Serif);
  EXPECT_EQ(ClassifyFaceName("Wingdings"), FontFamily::Sans);
  // A known name wins over the hint.
  EXPECT_EQ(ClassifyFaceName("Arial", FontFamily::Mono), FontFamily::Sans);
}

// Three families, two weights and two slants make 12 files. A missing one would surface only when
// some window asked for that style.
TEST(FontFiles, EveryFamilyAndStyleHasAnInstalledFile) {
  const std::filesystem::path folder = FontEngine::Instance().Folder();
  for (FontFamily family : {FontFamily::Sans, FontFamily::Mono, FontFamily::Serif})
    for (bool bold : {false, true})
      for (bool italic : {false, true}) {
        const std::string file = FontFileName(family, bold, italic);
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
      }
}

// Sans and Mono call the slanted style Oblique where Serif calls it Italic, and the regular style
// has no suffix. One shared spelling would name files that do not exist.
TEST(FontFiles, StyleNamesFollowEachFamilysOwnSpelling) {
  EXPECT_EQ(FontFileName(FontFamily::Sans, false, false), "DejaVuSans.ttf");
  EXPECT_EQ(FontFileName(FontFamily::Mono, true, true), "DejaVuSansMono-BoldOblique.ttf");
  EXPECT_EQ(FontFileName(FontFamily::Serif, false, true), "DejaVuSerif-Italic.ttf");
  EXPECT_EQ(FontFileName(FontFamily::Serif, true, false), "DejaVuSerif-Bold.ttf");
}

}  // namespace
}  // namespace win32
