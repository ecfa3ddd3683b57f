// A world of its own for a test process that starts threads, windows or
// helper programs.
//
// Named events and the windows other programs find live in the user's run
// directory, and the glasses link reads the registry and starts helpers found
// on PATH. A test process gets its own run directory and registry (removed
// at exit) and a PATH without the project's helpers, set before the platform
// reads its settings, so that parallel test processes never meet.
#pragma once

#include <win32/settings.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace duopanel::test {

// Safe to call from every test: the first call does the work. `prefix` names
// the folder (under $DUOPANEL_TEST_TMP or the system's temp folder).
inline void IsolateProcess(const char* prefix) {
  struct ProcessFolder {
    std::filesystem::path folder;
    ~ProcessFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  };
  static const ProcessFolder process = [prefix] {
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path folder = pattern;
    std::filesystem::create_directory(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    setenv("DUOPANEL_REGISTRY", (folder / "registry").c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);
    win32::settings::Reload();
    return ProcessFolder{folder};
  }();
  (void)process;
}

}  // namespace duopanel::test
