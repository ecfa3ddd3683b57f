// The fixture of the tools' tests: no driver running and no configuration
// key (the Vireo driver's or the Duoview driver's), before and after each
// test.
#pragma once

#include "config_key.h"
#include "driver_process.h"
#include "isolation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools_test {

using glasses_test::ConfigKey;
using glasses_test::DriverProcess;

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glasses_test::StopAnyDriver();
    key_.Remove();
    ConfigKey(glasses::kDuoviewConfigKey).Remove();
  }
  void TearDown() override { glasses_test::StopAnyDriver(); }

  ConfigKey key_;
};

// Runs `program` with `arguments` to its end; its exit status, or nothing
// when it did not end within the bound (it is killed then).
std::optional<int> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments);

std::string FileText(const std::filesystem::path& file);

}  // namespace tools_test
