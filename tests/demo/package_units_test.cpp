// pairdemo's use of the package's units.
#include "package_units.h"

#include <package/units.h>

#include <gtest/gtest.h>

#include <string>

namespace {

bool UnusedByTheDemo(const std::string& unit) {
  return unit == "D3matrl" || unit == "Triarray" || unit == "Immfile";
}

TEST(PackageUnits, TheDemoUsesEveryUnitButThreeWhileItRuns) {
  {
    // The inner scope matters: while this object lives each unit has one user, except the three
    // unused ones, and its destructor must bring the counts back to 0 before the last loop.
    const pairdemo::PackageUnitsInUse units;
    for (const std::string& unit : duopanel::PackageUnits())
      EXPECT_EQ(duopanel::UnitUsers(unit), UnusedByTheDemo(unit) ? 0 : 1) << unit;
  }
  for (const std::string& unit : duopanel::PackageUnits()) EXPECT_EQ(duopanel::UnitUsers(unit), 0) << unit;
}

}  // namespace
