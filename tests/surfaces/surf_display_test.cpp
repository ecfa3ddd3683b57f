// The shown layer, block mesh names and finding texture bitmaps.
#include "surf_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using surf_test::FixturePath;
using surf_test::ScratchDir;

// A layer that cannot be shown does not keep the previous choice: the visible layer becomes -1,
// meaning none.
TEST(SurfDisplay, OnlyLayerZeroOfASurfaceWithLayersCanBeShown) {
  SurfFile surface(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
  EXPECT_EQ(surface.GetVisibleLayer(), 0);  // loading shows layer 0
  surface.SetVisibleLayer(1);
  EXPECT_EQ(surface.GetVisibleLayer(), -1);
  surface.SetVisibleLayer(0);
  EXPECT_EQ(surface.GetVisibleLayer(), 0);
  surface.SetVisibleLayer(-1);
  EXPECT_EQ(surface.GetVisibleLayer(), -1);

  // Without layers even 0 is out of range, so the result is again -1.
  SurfFile none(0, 1, 1, 0, nullptr);
  none.SetVisibleLayer(0);
  EXPECT_EQ(none.GetVisibleLayer(), -1);
}

TEST(SurfDisplay, BlockMeshesAreNamedByBlockNameRowAndColumn) {
  SurfFile surface(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
  EXPECT_STREQ(surface.GetBlockName(), "terrain");
  // The first layer of this file has only 1 column and 2 rows, so block (2, 3) does not exist
  // there. The name is put together from the numbers without checking them against the grid.
  EXPECT_EQ(surface.BlockMeshName(2, 3), "terrain_2_3");
  EXPECT_EQ(surface.BlockMeshName(0, 1), "terrain_0_1");
  SurfFile unnamed(1, 1, 1, 0, nullptr);
  EXPECT_EQ(unnamed.BlockMeshName(0, 0), "_0_0");
}

TEST(SurfDisplay, PanelsAreSwapped) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  // A made-up address that is only compared, never followed. AttachToPanel returns the panel held
  // before, so the second call hands it back and puts null in its place.
  auto* first = reinterpret_cast<TStereoControl*>(0x10);
  EXPECT_EQ(surface.AttachToPanel(first), nullptr);
  EXPECT_EQ(surface.AttachToPanel(nullptr), first);
}

TEST(SurfDisplay, TheDefaultFolderEndsInASeparator) {
  struct Case {
    const char* given;
    const char* kept;
  };
  // A name that already ends in a slash or a backslash is kept as it is; otherwise a slash is
  // added. What was given need not exist as a folder.
  for (const Case& c : {Case{"textures", "textures/"}, Case{"textures/", "textures/"},
                        Case{"C:\\bitmaps\\", "C:\\bitmaps\\"}, Case{"", "/"}, Case{"/", "/"}}) {
    SurfFile surface(1, 1, 1, 0, nullptr);
    surface.SetDefaultBmpDir(c.given);
    EXPECT_EQ(surface.GetDefaultBmpDir(), c.kept) << c.given;
  }
}

// Runs in a scratch folder as the current folder, restored afterwards.
class SurfBmpFiles : public ::testing::Test {
 protected:
  // The current folder belongs to the whole process, so it is noted before the change. Everything
  // after that uses relative names and lands in the scratch folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    std::filesystem::create_directories("textures");
    Touch("textures/grass.bmp");
    Touch("here.bmp");
  }
  // Runs before the members are destroyed, so the process has left the scratch folder by the time
  // dir_ goes.
  void TearDown() override { std::filesystem::current_path(previous_); }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // test looks for it. The lookup goes by name, so two bytes of content are enough.
  static void Touch(const std::string& name) { std::ofstream(name) << "BM"; }

  ScratchDir dir_;
  std::filesystem::path previous_;
};

TEST_F(SurfBmpFiles, ANameIsFoundAsGivenThenBareThenInTheDefaultFolder) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  const std::string absolute = (dir_.path() / "textures" / "grass.bmp").string();
  EXPECT_EQ(surface.GetBmpFile(absolute), absolute);
  EXPECT_EQ(surface.GetBmpFile("textures/grass.bmp"), "textures/grass.bmp");
  // The folder part is dropped when the name is not found as given.
  EXPECT_EQ(surface.GetBmpFile("/nowhere/here.bmp"), "here.bmp");
  // The backslash divides folders here too, although the platform itself would take the whole text
  // as one file name.
  EXPECT_EQ(surface.GetBmpFile("D:\\maps\\here.bmp"), "here.bmp");
  // The file exists in textures, but that folder is searched only once it has been set as the
  // default, as the next lines do.
  EXPECT_EQ(surface.GetBmpFile("/nowhere/grass.bmp"), "");
  surface.SetDefaultBmpDir("textures");
  EXPECT_EQ(surface.GetBmpFile("/nowhere/grass.bmp"), "textures/grass.bmp");
  EXPECT_EQ(surface.GetBmpFile("D:\\maps\\grass.bmp"), "textures/grass.bmp");
  EXPECT_EQ(surface.GetBmpFile("missing.bmp"), "");
  EXPECT_EQ(surface.GetBmpFile(""), "");
  EXPECT_EQ(surface.GetBmpFile("textures"), "");  // a folder is no bitmap
}

TEST_F(SurfBmpFiles, AClosingBackslashCountsAsASeparator) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  surface.SetDefaultBmpDir("textures\\");
  EXPECT_EQ(surface.GetDefaultBmpDir(), "textures\\");
  // The folder keeps its backslash when asked for, but the path that is found is joined with a
  // slash, because a backslash would be part of the name on this platform.
  EXPECT_EQ(surface.GetBmpFile("grass.bmp"), "textures/grass.bmp");
}

}  // namespace
