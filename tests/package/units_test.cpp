// The package's units: their order, their user counts, and the bodies that
// run on the first initialisation and the last finalisation.
#include <package/package.h>
#include <package/units.h>

#include <glasses/driver_link.h>
#include <glasses/glasses.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PackageUnits, AreListedInPackageOrder) {
  const std::vector<std::string> expected{
      "Duopanel",   "Sc_debug",    "Service3d", "Object",   "Camera",   "Xmodel",     "Models",
      "Objects",    "Light",       "Sc_material", "Sc_tex", "Sc_uvisual", "Sc_rmscene", "Wn_d3dutils",
      "Flipthread", "Properties",  "Panorama",  "Panel3d",  "D3matrl",  "Triarray",   "Immfile"};
  EXPECT_EQ(duopanel::PackageUnits(), expected);
  EXPECT_STREQ(duopanel::PackageDescription(), "3D Controls");
  EXPECT_EQ(duopanel::UnitUsers("Panel3D"), -1);  // names compare exactly
}

// Properties is the unit with bodies: its initialisation gives the glasses
// link its default key, its finalisation lets the string go.
TEST(PackageUnits, TheFirstInitialisationAndTheLastFinalisationRunTheBodies) {
  ASSERT_EQ(duopanel::UnitUsers("Properties"), 0);
  TGlasses::ConfigRegPath = "elsewhere";
  duopanel::Properties::Initialize();
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);

  TGlasses::ConfigRegPath = "elsewhere";
  duopanel::Properties::Initialize();  // a second user: counted only
  EXPECT_EQ(duopanel::UnitUsers("Properties"), 2);
  EXPECT_EQ(TGlasses::ConfigRegPath, "elsewhere");

  duopanel::Properties::Finalize();
  EXPECT_EQ(TGlasses::ConfigRegPath, "elsewhere");
  duopanel::Properties::Finalize();  // the last user
  EXPECT_EQ(duopanel::UnitUsers("Properties"), 0);
  EXPECT_TRUE(TGlasses::ConfigRegPath.empty());

  duopanel::Properties::Finalize();  // one too many: nothing happens
  EXPECT_EQ(duopanel::UnitUsers("Properties"), 0);
  duopanel::Properties::Initialize();
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);
  duopanel::Properties::Finalize();
}

TEST(PackageUnits, LoadingThePackageInitialisesEveryUnitOnce) {
  duopanel::Panel3d::Initialize();  // a host that uses one unit itself
  duopanel::Initialize();
  for (const std::string& unit : duopanel::PackageUnits())
    EXPECT_EQ(duopanel::UnitUsers(unit), unit == "Panel3d" ? 2 : 1) << unit;
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);
  duopanel::Finalize();
  for (const std::string& unit : duopanel::PackageUnits())
    EXPECT_EQ(duopanel::UnitUsers(unit), unit == "Panel3d" ? 1 : 0) << unit;
  duopanel::Panel3d::Finalize();
  EXPECT_EQ(duopanel::UnitUsers("Panel3d"), 0);
}

}  // namespace
