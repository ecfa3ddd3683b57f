// A fresh folder for the files one test writes.
#pragma once

#include <filesystem>

namespace bmp_test {

// $DUOPANEL_TEST_TMP (or the system's temporary folder) / bmp-<suite>-<test>-<pid>,
// emptied and created for the running test.
std::filesystem::path ScratchDir();

}  // namespace bmp_test
