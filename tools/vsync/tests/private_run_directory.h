// Named events live in the run directory, which every process of the user
// shares; ctest runs cases in parallel, so each test process gets a run
// directory of its own before it touches an event.
#pragma once

#include <win32/settings.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vsync_test {

// Removes the folder when the test program ends.
struct RunDirectory {
  std::filesystem::path folder;
  ~RunDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

inline void UsePrivateRunDirectory() {
  static const RunDirectory directory = [] {
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / "vsync-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    win32::settings::Reload();
    return RunDirectory{pattern};
  }();
  (void)directory;
}

}  // namespace vsync_test
