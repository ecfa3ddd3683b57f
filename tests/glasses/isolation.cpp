/*
 * Gives the test process a registry folder and a run directory before its first test and removes
 * them after the last. One global environment object does this and also keeps the $PATH found at
 * the start. The path functions build on what it stored, so they hold useful values only once its
 * SetUp has run.
 */
#include "isolation.h"

#include <win32/settings.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace glasses_test {
namespace {

class IsolatedFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (parent / "glasses-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    Folder() = pattern;
    setenv("DUOPANEL_REGISTRY", (Folder() / "registry").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    // Kept because the fixture replaces $PATH before a test can ask for PathWithHelper.
    if (const char* path = std::getenv("PATH")) originalPath_ = path;
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  }

  // A function-local static is built on first use, whatever the order of static initialisation.
  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }
  static std::string originalPath_;
};

std::string IsolatedFolders::originalPath_ = "/usr/bin:/bin";

// Registered before main runs, so that it is set up before the first test.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new IsolatedFolders);

}  // namespace

std::filesystem::path ToolsFolder() { return DUOPANEL_TOOLS_DIR; }

std::filesystem::path ScratchFolder() { return IsolatedFolders::Folder(); }

ScopedPath::ScopedPath(const std::string& path) {
  if (const char* current = std::getenv("PATH")) saved_ = current;
  setenv("PATH", path.c_str(), 1);
}

ScopedPath::~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }

PatientHelper::PatientHelper() {
  setenv("DUOPANEL_HELPER_START_MS", "20000", 1);
  // Reload comes after the change so that the settings are read with the new value in place.
  win32::settings::Reload();
}

PatientHelper::~PatientHelper() {
  unsetenv("DUOPANEL_HELPER_START_MS");
  win32::settings::Reload();
}

std::string PathWithoutHelper() { return (ScratchFolder() / "empty-path").string(); }

std::string PathWithHelper() { return ToolsFolder().string() + ":" + IsolatedFolders::originalPath_; }

}  // namespace glasses_test
