// A control's window on a fresh screen, with the 3D libraries brought up,
// for the device window's tests.
#pragma once

#include "popup_window.h"

#include <support/d3drm_bringup.h>

#include <win32/debug.h>
#include <win32/message_box.h>
#include <win32/screen.h>
#include <win32/window.h>

#include <gtest/gtest.h>

class DeviceWindowTest : public ::testing::Test {
 protected:
  // The screen the test runs on; a test may ask for another with ResetTo.
  static constexpr win32::ScreenMode kScreen{640, 480, 32, 400, 300};

  void SetUp() override {
    ResetTo(kScreen.bitsPerPixel);
    InitD3D();
    hwnd_ = duopanel::test::NewPopupWindow(kClassName, "control", 20, 30, 200, 150);
    ASSERT_NE(hwnd_, nullptr);
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }

  void TearDown() override {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }

  static void ResetTo(int bitsPerPixel) {
    win32::ScreenMode mode = kScreen;
    mode.bitsPerPixel = bitsPerPixel;
    ASSERT_TRUE(win32::ResetScreen(mode));
  }

  static std::string DebugOutput() { return win32::DebugOutputText(); }

  static constexpr char kClassName[] = "DeviceWindowTestControl";
  HWND hwnd_ = nullptr;
};
