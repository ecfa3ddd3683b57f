// scenedemo, the 3D demo: its command line, and its headless snapshot run
// as the real program on a model file.
#include "pairdemo_run.h"
#include "scene_options.h"
#include "scratch_dir.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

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

// The window under Xvfb: a click on the model names it, a click on the sky
// names nothing, and the arrow keys move the camera.
TEST(ScenedemoWindow, AClickNamesTheObjectUnderThePointer) {
  const auto folder = duopanel::test::ScratchDir();
  std::string problem;
  auto x = demo_test::XSession::Start(folder, &problem);
  if (!x) GTEST_SKIP() << problem;
  const auto model = folder / "square.x";
  std::ofstream(model) << kSquare;
  const std::map<std::string, std::string> environment{
      {"DISPLAY", x->Display()},
      {"LSAN_OPTIONS", std::string("suppressions=") + DUOPANEL_DEMO_LSAN_SUPPRESSIONS}};
  const auto output = folder / "stdout.txt";
  demo_test::ChildProcess demo({DUOPANEL_SCENEDEMO, model.string(), "--camera", "0,0,-10", "--size", "320x240"},
                               demo_test::PairdemoEnvironment(folder, environment), folder, folder / "stderr.txt",
                               output);
  ASSERT_TRUE(demo.Started());

  int left = 0, top = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool found = false;
  while (!found && std::chrono::steady_clock::now() < until && demo.Running()) {
    if (const auto ids = x->Run({"xdotool", "search", "--name", "^scenedemo$"})) {
      std::istringstream idList(*ids);
      std::string window;
      if (idList >> window)
        if (const auto shell = x->Run({"xdotool", "getwindowgeometry", "--shell", window})) {
          std::istringstream lines(*shell);
          int haveBoth = 0;
          for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("X=")) left = std::stoi(line.substr(2)), ++haveBoth;
            if (line.starts_with("Y=")) top = std::stoi(line.substr(2)), ++haveBoth;
          }
          found = haveBoth == 2;
        }
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(found) << demo_test::ReadTextFile(folder / "stderr.txt");

  // The demo's output once it has stopped growing (a slow demo may still be
  // answering an earlier click that was repeated).
  auto settledOutput = [&] {
    std::string last = demo_test::ReadTextFile(output);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::string now = demo_test::ReadTextFile(output);
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  };
  // Clicks at a point of the view until the demo has said something new,
  // and gives the first new line.
  auto clickAt = [&](int vx, int vy) {
    const std::size_t before = settledOutput().size();
    for (int attempt = 0; attempt < 50; ++attempt) {
      x->Run({"xdotool", "mousemove", std::to_string(left + vx), std::to_string(top + vy), "click", "1"});
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::string text = demo_test::ReadTextFile(output);
      const std::size_t end = text.size() > before ? text.find('\n', before) : std::string::npos;
      if (end != std::string::npos) return text.substr(before, end + 1 - before);
    }
    return std::string();
  };
  EXPECT_EQ(clickAt(160, 120), "Picked: " + model.string() + "\n") << demo_test::ReadTextFile(folder / "stderr.txt");
  EXPECT_EQ(clickAt(10, 10), "Nothing there\n");
  // The clicks gave the view the focus: the arrow keys move the camera
  // right, past the square's edge, so the centre shows sky and ground.
  std::vector<std::string> keys{"xdotool", "key", "--delay", "20"};
  for (int i = 0; i < 12; ++i) keys.push_back("Right");
  ASSERT_TRUE(x->Run(keys));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(clickAt(160, 120), "Nothing there\n");
  EXPECT_EQ(clickAt(30, 120), "Picked: " + model.string() + "\n") << "the square is left of the centre now";
  EXPECT_TRUE(demo.Running()) << demo_test::ReadTextFile(folder / "stderr.txt");
  // Asked to end, it closes its window and ends as after a close.
  EXPECT_EQ(demo.Stop(), 0) << demo_test::ReadTextFile(folder / "stderr.txt");
}

}  // namespace
