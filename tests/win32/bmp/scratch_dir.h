// A fresh folder for the files one test writes.
#pragma once

#include <filesystem>

namespace bmp_test {

// $DUOPANEL_TEST_TMP (or the system's temporary folder) / bmp-<suite>-<test>-<pid>,
// emptied and created for the running test, and removed afterwards unless
// the test failed (its files then help to see why).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace bmp_test
