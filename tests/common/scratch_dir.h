// A private scratch folder for the running test.
//
// ctest runs the cases of one test program as parallel processes, so a fixed
// file name under a shared folder would be written by several cases at once.
// Each case gets its own folder instead: $DUOPANEL_TEST_TMP (or the system's
// temp folder) / <suite>.<test>.<pid>, created empty.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace duopanel::test {

inline std::filesystem::path ScratchDir() {
  const char* base = std::getenv("DUOPANEL_TEST_TMP");
  const std::filesystem::path parent =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::string name = "scratch";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
  }
  const auto dir = parent / (name + "." + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace duopanel::test
