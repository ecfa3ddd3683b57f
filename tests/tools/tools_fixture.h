// The fixture of the tools' tests: no driver running and no configuration
// key (the Vireo driver's or the Duoview driver's), before and after each
// test.
#pragma once

#include "config_key.h"
#include "driver_process.h"
#include "isolation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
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

// A program started with its stderr kept in a file, to be waited for.
class ToolRun {
 public:
  ToolRun(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  ~ToolRun();  // kills the program if it still runs
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit status, or nothing when it did not end within `bound` (it is
  // killed then) or could not be started.
  std::optional<int> Wait(std::chrono::milliseconds bound = std::chrono::seconds(10));
  std::string Errors() const;  // what it wrote on stderr

 private:
  std::filesystem::path errors_;
  pid_t pid_ = -1;
  std::optional<int> code_;
};

std::string FileText(const std::filesystem::path& file);

}  // namespace tools_test
