// SurfFile as a whole: construction, accessors, saving and loading.
#include "surf_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using surf_test::FixturePath;
using surf_test::ReadBytes;
using surf_test::ScratchDir;
using ::testing::HasSubstr;

TEST(SurfConstruction, AnEmptySurfaceHasTheDefaults) {
  SurfFile surface(nullptr, nullptr);
  EXPECT_EQ(surface.GetNumLayers(), 0);
  EXPECT_EQ(surface.GetTxtrSize(), 256);
  EXPECT_EQ(surface.GetType(), 0);
  EXPECT_EQ(surface.GetVisibleLayer(), -1);
  EXPECT_EQ(surface.GetDefaultBmpDir(), "");
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_FLOAT_EQ(box.min.x, 1e30f);
  EXPECT_FLOAT_EQ(box.max.z, -1e30f);
}

TEST(SurfConstruction, SizesGiveEmptyBlocks) {
  // The sizes are layers, columns and rows, then the type. 4 columns by 2 rows make 8 blocks a
  // layer, so block 7 below is the last one.
  SurfFile surface(3, 4, 2, 11, nullptr);
  EXPECT_EQ(surface.GetNumLayers(), 3);
  EXPECT_EQ(surface.GetType(), 11);
  for (int layer = 0; layer < 3; ++layer) {
    EXPECT_EQ(surface.GetLayerNumCols(layer), 4);
    EXPECT_EQ(surface.GetLayerNumRows(layer), 2);
    EXPECT_STREQ(surface.GetLayerTexture(layer), "");
    EXPECT_EQ(surface.GetLayerEps(layer), 0.0f);
    PARAMS params;
    // Starts at ones, so that the zero found afterwards must have been written by GetBlock.
    RECT rect{1, 1, 1, 1};
    ASSERT_TRUE(surface.GetBlock(layer, 7, params, rect));
    EXPECT_EQ(params.VertexCount, 0);
    EXPECT_EQ(params.IndexCount, 0);
    EXPECT_EQ(rect.right, 0);
  }
  EXPECT_EQ(surface.GetVisibleLayer(), -1);
}

TEST(SurfAccessors, LayersOutsideTheSurfaceGiveNeutralResults) {
  SurfFile surface(2, 1, 1, 0, nullptr);
  // For two layers these are the index just below the range, the first one past it, and one far
  // outside.
  for (int layer : {-1, 2, 1000}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(surface.SetLayerEps(layer, 3.0f), -1.0f);
    EXPECT_EQ(surface.GetLayerEps(layer), -1.0f);
    EXPECT_EQ(surface.SetLayerTexture(layer, "a.bmp"), nullptr);
    EXPECT_EQ(surface.GetLayerTexture(layer), nullptr);
    EXPECT_EQ(surface.GetLayerNumRows(layer), 0);
    EXPECT_EQ(surface.GetLayerNumCols(layer), 0);
  }
  // The refused calls leave the surface usable, and a valid index returns the value just set.
  EXPECT_EQ(surface.SetLayerEps(1, 2.5f), 2.5f);
  EXPECT_EQ(surface.GetLayerEps(1), 2.5f);
}

TEST(SurfAccessors, TextureNamesMustFitTheirField) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  // 127 characters and the closing zero exactly fill the 128-byte name field.
  const std::string longest(127, 'a');
  char* stored = surface.SetLayerTexture(0, longest.c_str());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored, surface.GetLayerTexture(0));
  EXPECT_EQ(std::string(stored), longest);
  // One character more leaves no room for the closing zero. The name is refused whole instead of
  // being cut, and the earlier one stays.
  EXPECT_EQ(surface.SetLayerTexture(0, std::string(128, 'b').c_str()), nullptr);
  EXPECT_EQ(std::string(surface.GetLayerTexture(0)), longest);
  EXPECT_EQ(surface.SetLayerTexture(0, nullptr), nullptr);
}

// ---- Loading and saving ---------------------------------------------------------

TEST(SurfFiles, TheExampleLoadsNormalised) {
  SurfFile surface(FixturePath("example.srf").c_str(), nullptr);
  // The constructor reports a failed load through LastError and leaves no layers, so the count is
  // the check that loading worked.
  ASSERT_EQ(surface.GetNumLayers(), 1) << surface.LastError();
  EXPECT_EQ(surface.GetType(), 7);
  EXPECT_STREQ(surface.GetLayerTexture(0), "ground.bmp");
  EXPECT_EQ(surface.GetLayerEps(0), 0.25f);
  // A loaded surface shows its first layer, while one constructed empty or from sizes has -1 here.
  EXPECT_EQ(surface.GetVisibleLayer(), 0);
  // An empty Name takes the file name, cut to 31 characters.
  EXPECT_EQ(std::string(surface.GetName()), FixturePath("example.srf").string().substr(0, 31));
  // Box 0..2 on every axis (display side) becomes 0..1.
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_EQ(box.min.x, 0.0f);
  EXPECT_FLOAT_EQ(box.max.x, 1.0f);
  EXPECT_FLOAT_EQ(box.max.y, 1.0f);
  EXPECT_FLOAT_EQ(box.max.z, 1.0f);
  for (int ind = 0; ind < 4; ++ind) {
    PARAMS params;
    RECT rect;
    ASSERT_TRUE(surface.GetBlock(0, ind, params, rect));
    EXPECT_EQ(params.VertexCount, 3);
    ASSERT_EQ(params.IndexCount, 3);
    // The face was entered as 0, 1, 2. Finding 2 in second place shows that the stored corner
    // order is not the editor's.
    EXPECT_EQ(params.Indices[1], 2);
    // Blocks are numbered along a row first: index 3 is column 1, row 1, with left 128 and bottom
    // 256.
    EXPECT_EQ(rect.left, 128 * (ind % 2));
    EXPECT_EQ(rect.bottom, 128 * (ind / 2) + 128);
  }
}

TEST(SurfFiles, AMultiLayerSurfaceComesBackAsSaved) {
  ScratchDir dir;
  SurfFile original(3, 3, 2, 5, nullptr);
  // 4 quads a side give 5 x 5 = 25 points, and 4 x 4 quads of two triangles give 96 indices. These
  // are the counts checked below.
  surf_test::BuildTerrain(original, 3, 2, 4);
  ASSERT_TRUE(original.SaveToSrfFile(dir.File("terrain.srf").c_str())) << original.LastError();
  SurfFile loaded(dir.File("terrain.srf").c_str(), nullptr);
  ASSERT_EQ(loaded.GetNumLayers(), 3) << loaded.LastError();
  original.Normalize();  // what loading did to the copy
  D3DRMBOX a, b;
  original.GetBox(&a);
  loaded.GetBox(&b);
  // Compares bit for bit, with no tolerance: both surfaces must have gone through the same
  // arithmetic on the same floats.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  for (int layer = 0; layer < 3; ++layer) {
    EXPECT_STREQ(loaded.GetLayerTexture(layer), original.GetLayerTexture(layer));
    for (int ind = 0; ind < 6; ++ind) {
      SCOPED_TRACE("layer " + std::to_string(layer) + " block " + std::to_string(ind));
      PARAMS p, q;
      RECT r, s;
      ASSERT_TRUE(original.GetBlock(layer, ind, p, r));
      ASSERT_TRUE(loaded.GetBlock(layer, ind, q, s));
      EXPECT_EQ(std::memcmp(&r, &s, sizeof r), 0);
      // The counts are fatal checks because the comparisons below read exactly 25 vertices and 96
      // indices from both blocks.
      ASSERT_EQ(p.VertexCount, 25);
      ASSERT_EQ(q.VertexCount, 25);
      ASSERT_EQ(p.IndexCount, 96);
      ASSERT_EQ(q.IndexCount, 96);
      EXPECT_EQ(std::memcmp(p.Vertices, q.Vertices, 25 * sizeof(D3DVERTEX)), 0);
      EXPECT_EQ(std::memcmp(p.Indices, q.Indices, 96 * sizeof(std::uint16_t)), 0);
    }
  }
  // Normalising again moves no vertex. (Block boxes are taken before the
  // vertices are moved, so they settle one load later.)
  ASSERT_TRUE(loaded.SaveToSrfFile(dir.File("again.srf").c_str()));
  // again.srf still holds block boxes in the terrain's first coordinates. Loading it takes them
  // from vertices already normalised, so third.srf is the first file that a further load and save
  // must reproduce byte for byte.
  SurfFile again(dir.File("again.srf").c_str(), nullptr);
  ASSERT_TRUE(again.SaveToSrfFile(dir.File("third.srf").c_str()));
  SurfFile third(dir.File("third.srf").c_str(), nullptr);
  ASSERT_TRUE(third.SaveToSrfFile(dir.File("fourth.srf").c_str()));
  EXPECT_EQ(ReadBytes(dir.File("third.srf")), ReadBytes(dir.File("fourth.srf")));
}

TEST(SurfFiles, OnlyALowerCaseXExtensionExports) {
  ScratchDir dir;
  SurfFile surface(1, 2, 2, 7, nullptr);
  surf_test::BuildExample(surface);
  // An empty name is accepted and gives a non-null result, unlike a null pointer, which is
  // refused.
  ASSERT_TRUE(surface.SetLayerTexture(0, ""));
  // SaveToFile chooses the format by the end of the name. A capital X, or .x followed by another
  // extension, still gives the SRF format, so those two files must be identical.
  ASSERT_TRUE(surface.SaveToFile(dir.File("upper.X").c_str())) << surface.LastError();
  ASSERT_TRUE(surface.SaveToFile(dir.File("lower.x").c_str())) << surface.LastError();
  ASSERT_TRUE(surface.SaveToFile(dir.File("dotted.x.srf").c_str())) << surface.LastError();
  const auto upper = ReadBytes(dir.File("upper.X"));
  const auto lower = ReadBytes(dir.File("lower.x"));
  ASSERT_EQ(upper.size(), 1512u);
  EXPECT_EQ(ReadBytes(dir.File("dotted.x.srf")), upper);
  // The size is checked first because the next line reads four bytes. "xof " is the signature that
  // opens a DirectX .x file.
  ASSERT_GE(lower.size(), 4u);
  EXPECT_EQ(std::string(lower.begin(), lower.begin() + 4), "xof ");
}

TEST(SurfFiles, AnotherVersionIsRefused) {
  ScratchDir dir;
  auto bytes = ReadBytes(FixturePath("example.srf"));
  // Changes the version number in an otherwise good file, so nothing else can be the cause of the
  // refusal.
  bytes[4] = 101;
  surf_test::WriteBytes(dir.File("v101.srf"), bytes);
  SurfFile surface(dir.File("v101.srf").c_str(), nullptr);
  // A refused file leaves an empty surface with no visible layer, not a partly loaded one.
  EXPECT_EQ(surface.GetNumLayers(), 0);
  EXPECT_THAT(surface.LastError(), HasSubstr("version 101"));
  EXPECT_EQ(surface.GetVisibleLayer(), -1);
}

TEST(SurfFiles, SavingReplacesTheFileKeepingItsPermissions) {
  ScratchDir dir;
  const std::string file = dir.File("kept.srf");
  SurfFile surface(1, 2, 2, 7, nullptr);
  surf_test::BuildExample(surface);
  ASSERT_TRUE(surface.SaveToSrfFile(file.c_str()));
  // Set after the first save, so the mode checked below belongs to the existing file. A new file
  // renamed over it would otherwise bring its own mode along.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // Has two layers where the saved example has one, so the layer count tells which surface the
  // file holds at the end.
  SurfFile other(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
  ASSERT_TRUE(other.SaveToSrfFile(file.c_str()));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  SurfFile check(file.c_str(), nullptr);
  EXPECT_EQ(check.GetNumLayers(), 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(SurfFiles, SavingThroughALinkReplacesItsTarget) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string target = dir.File("real/target.srf");
  SurfFile first(1, 2, 2, 7, nullptr);
  surf_test::BuildExample(first);
  ASSERT_TRUE(first.SaveToSrfFile(target.c_str()));
  std::filesystem::create_symlink(target, dir.path() / "link.srf");
  SurfFile other(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
  ASSERT_TRUE(other.SaveToSrfFile(dir.File("link.srf").c_str())) << other.LastError();
  // A rename onto the link's own name would turn the link into a regular file and leave the target
  // old. Hence both the link and the target's new content are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.srf"));
  SurfFile check(target.c_str(), nullptr);
  EXPECT_EQ(check.GetNumLayers(), 2);
}

TEST(SurfFiles, SavingWhereNoFileCanBeMadeFails) {
  ScratchDir dir;
  SurfFile surface(1, 1, 1, 0, nullptr);
  // The parent folder does not exist, and saving does not create it.
  EXPECT_FALSE(surface.SaveToSrfFile(dir.File("missing/folder.srf").c_str()));
  EXPECT_THAT(surface.LastError(), HasSubstr("cannot create"));
  EXPECT_FALSE(surface.SaveToSrfFile(""));
  EXPECT_FALSE(surface.SaveToSrfFile(nullptr));
  // A folder in the way of the name: the rename fails, nothing is left.
  std::filesystem::create_directory(dir.path() / "taken.srf");
  std::filesystem::create_directory(dir.path() / "taken.srf" / "inside");
  EXPECT_FALSE(surface.SaveToSrfFile(dir.File("taken.srf").c_str()));
  EXPECT_THAT(surface.LastError(), HasSubstr("cannot replace"));
  // The one entry is taken.srf itself. The iterator does not descend, so the folder inside it is
  // not counted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The save runs in a child process whose files may not grow past 4 KiB:
// writing the temporary file fails as on a full disk.
TEST(SurfFiles, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
  ScratchDir dir;
  const std::string file = dir.File("old.srf");
  SurfFile old(FixturePath("example.srf").c_str(), nullptr);
  ASSERT_TRUE(old.SaveToSrfFile(file.c_str()));
  const auto before = ReadBytes(file);

  SurfFile large(1, 4, 4, 0, nullptr);
  surf_test::BuildTerrain(large, 4, 4, 6);  // about 50 KiB
  // The limit applies to a whole process, and a lowered hard limit cannot be raised again without
  // privilege, so only a child takes it on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills a process that writes past the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    // The exit status names the outcome: 0 for a failed save with the expected message, 1 for a
    // save that succeeded, 2 for a limit that could not be set, 3 for another message. Leaving by
    // _exit runs no destructors, so the child does not remove the parent's scratch folder.
    const bool saved = large.SaveToSrfFile(file.c_str());
    const bool saysWhy = large.LastError().find("cannot write") != std::string::npos;
    ::_exit(saved ? 1 : saysWhy ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit status means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
  // Without the limit the same save succeeds.
  EXPECT_TRUE(large.SaveToSrfFile(file.c_str()));
  // Shows that the file really needs more than the child's limit allowed.
  EXPECT_GT(ReadBytes(file).size(), 4096u);
}

}  // namespace
