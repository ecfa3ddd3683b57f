// Lights: creation in the frame, brightness that multiplies, spot angles
// for spot lights only.
#include "objects_fixture.h"

#include <objects/d3_light.h>
#include <vcl/exceptions.h>

#include <cmath>
#include <vector>

namespace {

using objects_test::ObjectsTest;

class LightTest : public ObjectsTest {};

// 0xAARRGGBB of a plain TColor.
D3DCOLOR TColor2RGBAForTest(TColor c) {
  // TColor keeps red in the low byte and D3DCOLOR keeps it in bits 16 to 23, so the outer bytes
  // change places, green stays and alpha is set to full. For example, 0x204080 becomes 0xFF804020.
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

TEST_F(LightTest, ANewLightStandsAndLooksWhereItShould) {
  TD3Light light(ltPoint, clWhite, nullptr);
  EXPECT_EQ(light.FName, "Light Source");
  EXPECT_THAT(light.GetPosition(), NearVector(D3DVECTOR{10, 10, -10}, 1e-5f));
  // A unit vector with three components of equal size has 1/sqrt(3), about 0.577, in each of them.
  const float n = 1 / std::sqrt(3.0f);
  EXPECT_THAT(light.GetDirection(), NearVector(D3DVECTOR{-n, -n, -n}, 1e-5f));
  EXPECT_EQ(light.FLight->GetType(), D3DRMLIGHT_POINT);
  EXPECT_EQ(light.FLight->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(light.FBrightness, 1);
}

TEST_F(LightTest, EveryTypeIsMadeAndAnUnknownOneIsRefused) {
  for (LIGHT type : {ltAmbient, ltPoint, ltSpot, ltDirectional, ltParallelPoint}) {
    TD3Light light(type, 0x808080, nullptr);
    // The cast works only while the LIGHT values run in the same order as D3DRMLIGHTTYPE, 0 to 4;
    // the 5 below is the first value past them.
    EXPECT_EQ(light.FLight->GetType(), static_cast<D3DRMLIGHTTYPE>(type));
  }
  try {
    TD3Light light(static_cast<LIGHT>(5), clWhite, nullptr);
    FAIL() << "made a light of type 5";
  } catch (const EExternalException& e) {
    EXPECT_EQ(e.Message(), "Creating light error!");
  }
}

TEST_F(LightTest, SpotAnglesBelongToSpotLightsOnly) {
  TD3Light spot(ltSpot, clWhite, nullptr);
  EXPECT_FLOAT_EQ(spot.FLight->GetPenumbra(), 0.05235602f);
  EXPECT_FLOAT_EQ(spot.FLight->GetUmbra(), 0.03490401f);
  spot.SetUmbra(0.02f);
  spot.SetPenumnbra(0.1f);
  EXPECT_FLOAT_EQ(spot.FLight->GetUmbra(), 0.02f);
  EXPECT_FLOAT_EQ(spot.FLight->GetPenumbra(), 0.1f);

  TD3Light point(ltPoint, clWhite, nullptr);
  // The interface's own values are read before the setters run, so the checks below need no
  // assumption about what a new point light holds.
  const float umbra = point.FLight->GetUmbra(), penumbra = point.FLight->GetPenumbra();
  point.SetUmbra(0.5f);
  point.SetPenumnbra(0.7f);
  EXPECT_EQ(point.FUmbra, 0);
  EXPECT_EQ(point.FPenumbra, 0);
  EXPECT_EQ(point.FLight->GetUmbra(), umbra);
  EXPECT_EQ(point.FLight->GetPenumbra(), penumbra);
}

TEST_F(LightTest, BrightnessMultipliesAndIsLimited) {
  struct Case {
    TColor color;
    std::vector<float> brightness;
    TColor result;
  };
  // TColor is 0x00BBGGRR.
  for (const Case& c : {Case{0x204080, {2}, 0x4080FF}, Case{0x0000C8, {2}, 0x0000FF}, Case{0x808080, {0.5f, 0.5f}, 0x202020},
                        Case{0xFFFFFF, {-1}, 0x000000}, Case{0x102030, {0}, 0x000000}}) {
    TD3Light light(ltDirectional, c.color, nullptr);
    // Each factor is folded into the base colour, channel by channel and held to 0 to 255, and
    // FBrightness returns to 1. With 2, 0x204080 gives 0x40, 0x80 and 0x100 cut to 0xFF; two
    // halvings take 0x80 to 0x40 and then 0x20.
    for (float b : c.brightness) light.SetBrightness(b);
    EXPECT_EQ(light.FBaseColor, c.result) << std::hex << c.color;
    EXPECT_EQ(light.FLight->GetColor(), TColor2RGBAForTest(c.result)) << std::hex << c.color;
    EXPECT_EQ(light.FBrightness, 1);
  }
}

TEST_F(LightTest, AColourAfterADimmingIsAtFullBrightness) {
  TD3Light light(ltAmbient, 0xFFFFFF, nullptr);
  light.SetBrightness(0.5f);
  light.SetColor(0x00FF00);
  EXPECT_EQ(light.FLight->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(light.FBaseColor, 0x00FF00u);
  light.SetType(ltPoint);
  EXPECT_EQ(light.FLight->GetType(), D3DRMLIGHT_POINT);
}

TEST_F(LightTest, TheLightIsGivenBackWithTheVisual) {
  auto light = std::make_unique<TD3Light>(ltPoint, clWhite, nullptr);
  IDirect3DRMLight* shining = light->FLight;
  // The extra reference keeps the light object valid after its owner is gone. Release then returns
  // 0 only if the owner gave up every reference of its own.
  shining->AddRef();
  light.reset();
  EXPECT_EQ(shining->Release(), 0u);
}

}  // namespace
