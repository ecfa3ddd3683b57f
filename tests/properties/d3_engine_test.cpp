// The engine property object on its own: its defaults, the render quality
// of each fill, and the settings that need a retained-mode device, without
// one. With a control it rebuilds the control's device window and sets the
// window's device; that is tested with the control (engine_device_test).
#include <properties/d3_engine.h>

#include <gtest/gtest.h>

namespace {

TEST(D3Engine, StartsDisabledInactiveWithTheHardwareDriverAndPointFill) {
  TD3Engine engine(nullptr);
  EXPECT_EQ(engine.Control(), nullptr);
  EXPECT_FALSE(engine.Enabled());
  EXPECT_FALSE(engine.Active());
  EXPECT_EQ(engine.Driver(), drHard);
  EXPECT_EQ(engine.Fill(), flPoint);
  EXPECT_FALSE(engine.GetDither());
  EXPECT_EQ(engine.GetTextureFiltering(), D3DRMTEXTURE_NEAREST);
}

TEST(D3Engine, EnumerationsKeepTheirNumbers) {
  EXPECT_EQ(drSoft, 0);
  EXPECT_EQ(drHard, 1);
  EXPECT_EQ(flPoint, 0);
  EXPECT_EQ(flShaded, 3);
  EXPECT_EQ(D3DRMTEXTURE_LINEARMIPLINEAR, 5);
}

TEST(D3Engine, FlagsAreStoredOnly) {
  TD3Engine engine(nullptr);
  engine.SetEnabled(true);
  engine.SetActive(true);
  EXPECT_TRUE(engine.Enabled());
  EXPECT_TRUE(engine.Active());
}

TEST(D3Engine, WithoutAControlTheDriverIsStored) {
  TD3Engine engine(nullptr);
  engine.SetDriver(drSoft);
  EXPECT_EQ(engine.Driver(), drSoft);
  engine.Refresh();
  EXPECT_EQ(engine.Driver(), drSoft);
}

struct FillQuality {
  int fill;
  unsigned quality;
};

class FillToQuality : public ::testing::TestWithParam<FillQuality> {};

TEST_P(FillToQuality, GivesTheRenderQuality) {
  EXPECT_EQ(TD3Engine::QualityOfFill(static_cast<FILL>(GetParam().fill)), GetParam().quality);
}

INSTANTIATE_TEST_SUITE_P(Fills, FillToQuality,
                         ::testing::Values(FillQuality{flPoint, 0x00}, FillQuality{flWireFrame, 0x40},
                                           FillQuality{flFlat, 0x88}, FillQuality{flShaded, 0x89},
                                           FillQuality{7, 0x89}, FillQuality{-1, 0x89}));

TEST(D3Engine, FillIsKeptWithoutADevice) {
  TD3Engine engine(nullptr);
  engine.SetFill(flWireFrame);
  EXPECT_EQ(engine.Fill(), flWireFrame);
}

// Dither and texture filtering live in the device: without one they are
// not kept and read back as off and nearest.
TEST(D3Engine, DeviceSettingsAreNotKeptWithoutADevice) {
  TD3Engine engine(nullptr);
  engine.SetDither(true);
  EXPECT_FALSE(engine.GetDither());
  engine.SetTextureFiltering(D3DRMTEXTURE_LINEARMIPLINEAR);
  EXPECT_EQ(engine.GetTextureFiltering(), D3DRMTEXTURE_NEAREST);
}

TEST(D3Engine, StereoOutputWithoutAControlIsOff) {
  TD3Engine engine(nullptr);
  engine.SetStereoActive(true);  // nothing to switch
  EXPECT_FALSE(engine.GetStereoActive());
}

}  // namespace
