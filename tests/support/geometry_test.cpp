/*
 * Checks two model helpers: the bounding sphere of a box, and the test for a progressive mesh
 * file. The sphere cases use boxes whose diagonal is easy to work out by hand. The mesh cases
 * write small files, ask about them by path and delete them afterwards; they fix how far into a
 * file the template name is looked for.
 */
#include <support/service3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(Box2Radius, CentreAndHalfDiagonal) {
  const D3DRMBOX box{{-1, -1, -1}, {1, 1, 1}};
  // Starts away from the expected zeros, so a centre that is never written fails the test.
  D3DVECTOR center{9, 9, 9};
  float radius = 0;
  Box2Radius(&box, &center, &radius);
  EXPECT_FLOAT_EQ(center.x, 0);
  EXPECT_FLOAT_EQ(center.y, 0);
  EXPECT_FLOAT_EQ(center.z, 0);
  EXPECT_FLOAT_EQ(radius, std::sqrt(3.0f));
}

// The sides are 3, 4 and 0, so a box that is flat along z is valid input.
TEST(Box2Radius, OffCentreBox) {
  const D3DRMBOX box{{2, 4, 6}, {5, 8, 6}};
  D3DVECTOR center{};
  float radius = 0;
  Box2Radius(&box, &center, &radius);
  EXPECT_FLOAT_EQ(center.x, 3.5f);
  EXPECT_FLOAT_EQ(center.y, 6.0f);
  EXPECT_FLOAT_EQ(center.z, 6.0f);
  EXPECT_FLOAT_EQ(radius, 2.5f);  // half of the 3-4-5 diagonal
}

// Writes probe files into a scratch folder of the build tree.
class ProgressiveMeshTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs that run at the same time from sharing a file.
  std::string Write(const std::string& name, const std::string& bytes) {
    const char* root = std::getenv("DUOPANEL_TEST_TMP");
    std::string dir = root ? root : ::testing::TempDir();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string path = dir + "support-" + std::to_string(getpid()) + "-" + name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    written_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& path : written_) unlink(path.c_str());
  }
  std::vector<std::string> written_;
};

TEST_F(ProgressiveMeshTest, FindsTheTemplateNameInAMeshFile) {
  const std::string text = "xof 0302txt 0032\nProgressiveMesh pmesh {\n}\n";
  EXPECT_TRUE(IsProgressiveMesh(Write("pm.x", text).c_str()));
}

// A search that treats the bytes as a C string would stop at the zero and miss the name.
TEST_F(ProgressiveMeshTest, FindsItAfterAZeroByte) {
  std::string bytes = "xof 0302bin 0032";
  bytes += '\0';
  bytes += "\x01\x02ProgressiveMesh";
  bytes += std::string(100, '\0');
  EXPECT_TRUE(IsProgressiveMesh(Write("binary.x", bytes).c_str()));
}

TEST_F(ProgressiveMeshTest, PlainMeshIsNotProgressive) {
  EXPECT_FALSE(IsProgressiveMesh(Write("mesh.x", "xof 0302txt 0032\nMesh box {\n 8;\n}\n").c_str()));
}

TEST_F(ProgressiveMeshTest, LooksOnlyAtTheFirst200Bytes) {
  EXPECT_FALSE(IsProgressiveMesh(Write("late.x", std::string(200, ' ') + "ProgressiveMesh").c_str()));
  // A name that starts inside the window but ends past it is cut, so not found.
  EXPECT_FALSE(IsProgressiveMesh(Write("straddle.x", std::string(190, ' ') + "ProgressiveMesh").c_str()));
  // The name has 15 characters, so starting at 185 it ends exactly at byte 200; starting at 190 it
  // would need 205.
  EXPECT_TRUE(IsProgressiveMesh(Write("edge.x", std::string(185, ' ') + "ProgressiveMesh").c_str()));
}

// Files shorter than the window are searched as far as they go. A missing file and a null path
// give false, not an error.
TEST_F(ProgressiveMeshTest, ShortEmptyAndMissingFiles) {
  EXPECT_FALSE(IsProgressiveMesh(Write("short.x", "Prog").c_str()));
  EXPECT_FALSE(IsProgressiveMesh(Write("empty.x", "").c_str()));
  EXPECT_TRUE(IsProgressiveMesh(Write("exact.x", "ProgressiveMesh").c_str()));
  EXPECT_FALSE(IsProgressiveMesh("/nonexistent/duopanel/model.x"));
  EXPECT_FALSE(IsProgressiveMesh(nullptr));
}

}  // namespace
