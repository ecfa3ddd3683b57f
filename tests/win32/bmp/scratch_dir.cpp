/*
 * Builds a folder path from the running test's name and the process id, clears it on construction,
 * and deletes it on destruction if the test has no failure.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

namespace bmp_test {

ScratchDir::ScratchDir() {
  const char* root = std::getenv("DUOPANEL_TEST_TMP");
  const std::filesystem::path base =
      root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
  // Null when no test is running, so a ScratchDir must be built inside one.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("bmp-") + test->test_suite_name() + "-" + test->name() + "-" +
                     std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests have slashes in their names
  path_ = base / name;
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  if (testing::Test::HasFailure()) return;
  std::error_code ignored;
  // The error_code overload reports file system errors instead of throwing them out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bmp_test
