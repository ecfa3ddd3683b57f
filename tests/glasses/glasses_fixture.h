// The fixture of the link's tests: no driver running, no configuration key,
// the default key path and a $PATH without the helper, unless a test asks.
#pragma once

#include "config_key.h"
#include "driver_process.h"
#include "isolation.h"

#include <glasses/glasses_nura.h>

#include <gtest/gtest.h>

namespace glasses_test {

class GlassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StopAnyDriver();
    ConfigKey(glasses::kVireoConfigKey).Remove();
    ConfigKey(glasses::kDuoviewConfigKey).Remove();
    TGlasses::ConfigRegPath = glasses::kVireoConfigKey;
  }
  void TearDown() override { StopAnyDriver(); }

  ScopedPath path_{PathWithoutHelper()};
  ConfigKey key_;
};

// A TGlassesNURA whose connection state a test can see.
class InspectableGlasses : public TGlassesNURA {
 public:
  using TGlassesNURA::Connected;
  using TGlassesNURA::DriverWnd;
};

// The items of a mode list as "name=number".
std::vector<std::string> ModeItems(TStringList* list);

}  // namespace glasses_test
