// scenedemo, the 3D demo: its command line, and its headless snapshot run
// as the real program on a model file.
#include "pairdemo_run.h"
#include "scene_options.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using scenedemo::ParseSceneOptions;
using scenedemo::SceneOptions;

bool Parse(std::vector<const char*> args, SceneOptions* options, std::string* error) {
  args.insert(args.begin(), "scenedemo");
  return ParseSceneOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(ScenedemoOptions, ReadModelsCameraSizeAndSnapshot) {
  SceneOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"a.x", "--model", "b.3ds", "--camera", "1,-2.5,-30", "--size", "320x200", "--snapshot",
                     "out.png"},
                    &options, &error))
      << error;
  EXPECT_EQ(options.models, (std::vector<std::string>{"a.x", "b.3ds"}));
  ASSERT_TRUE(options.camera.has_value());
  EXPECT_EQ(options.camera->y, -2.5f);
  EXPECT_EQ(options.camera->z, -30);
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 200);
  EXPECT_EQ(options.snapshot, "out.png");
}

TEST(ScenedemoOptions, RefuseWhatTheyCannotRead) {
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--camera", "1,2"}, {"--camera", "1,2,3,4"}, {"--camera", "nan,0,0"},
        {"--size", "10x10"}, {"--size", "640"}, {"--size", "5000x480"}, {"--snapshot"}, {"--fast"}}) {
    SceneOptions options;
    std::string error;
    EXPECT_FALSE(Parse(args, &options, &error)) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

// A 4 x 4 square facing the camera.
constexpr char kSquare[] =
    "xof 0302txt 0032\n"
    "Mesh Square {\n 4;\n -2.0;-2.0;0.0;, -2.0;2.0;0.0;, 2.0;2.0;0.0;, 2.0;-2.0;0.0;;\n 1;\n 4;0,1,2,3;;\n}\n";

TEST(Scenedemo, ASnapshotShowsTheModelInFrontOfSkyAndGround) {
  const auto folder = duopanel::test::ScratchDir();
  const auto model = folder / "square.x";
  std::ofstream(model) << kSquare;
  const auto picture = folder / "scene.png";
  const std::vector<std::string> argv{DUOPANEL_SCENEDEMO, "--model",    model.string(), "--camera", "0,0,-10",
                                      "--size",           "160x120",    "--snapshot",   picture.string()};
  demo_test::ChildProcess program(argv, demo_test::PairdemoEnvironment(folder), folder, folder / "stderr.txt");
  ASSERT_TRUE(program.Started());
  ASSERT_EQ(program.Wait(), 0) << demo_test::ReadTextFile(folder / "stderr.txt");
  const auto image = demo_test::ReadPng(picture);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 160);
  ASSERT_EQ(image->height, 120);
  auto red = [](std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); };
  auto green = [](std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); };
  auto blue = [](std::uint32_t c) { return static_cast<int>(c & 0xFF); };
  const std::uint32_t centre = image->At(80, 60);
  EXPECT_GT(red(centre), 60) << "a lit grey model, not sky or ground: " << std::hex << centre;
  EXPECT_NEAR(red(centre), green(centre), 8);
  EXPECT_NEAR(red(centre), blue(centre), 8);
  for (int x = 0; x < 160; x += 8) {
    EXPECT_GT(blue(image->At(x, 2)), red(image->At(x, 2))) << "sky at " << x;
    EXPECT_GT(green(image->At(x, 117)), blue(image->At(x, 117))) << "ground at " << x;
  }
}

}  // namespace
