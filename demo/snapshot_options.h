// The command line of pairdemo's headless snapshot mode.
//
//   pairdemo --snapshot OUT.png|OUT.bmp [options]
//
// Every option is written `--name VALUE` or `--name=VALUE`; a later one
// overrides an earlier one. An option left out keeps the value the form
// gives the engine when it is first activated. A mode other than 0, or a
// composition, switches stereo on unless --inactive says otherwise.
#pragma once

#include <photos/stereo_photo.h>
#include <presenter/compositions.h>

#include <vcl/colors.h>
#include <win32/scanout.h>
#include <win32/screen.h>

#include <optional>
#include <string>
#include <vector>

namespace pairdemo {

enum class ImageFormat { Png, Bmp };

struct ClientPoint {
  int x = 0;
  int y = 0;
};

struct ClientSize {
  int width = 0;
  int height = 0;
};

struct SnapshotOptions {
  std::string output;
  ImageFormat format = ImageFormat::Png;
  std::string leftFile = "left.bmp";
  std::string rightFile = "right.bmp";
  std::string pairFile;  // one stereo file in place of the two
  std::optional<photos::PairLayout> layout;  // how pairFile holds the eyes
  bool fit = false;      // scale the pair to the control

  std::optional<ClientSize> size;           // the control's client size
  std::optional<win32::ScreenMode> screen;  // the desktop, but for its size in millimetres
  std::optional<int> mode;                  // the engine's mode number
  std::optional<StereoComposition> composition;
  bool active = false;                      // stereo on, as the "Stereo" button does

  std::optional<int> leftDx, leftDy, rightDx, rightDy;
  std::optional<int> mouseDx, mouseDy;
  std::optional<int> eyesDx;  // millimetres
  bool reversed = false;      // the images, not the glasses
  std::optional<int> monoPage;
  std::optional<bool> saveSizeX, saveSizeY;
  std::optional<TColor> colorLeft, colorRight, color;
  std::optional<ClientPoint> cursor;
};

// Limits that keep every value inside what the engine's rectangle
// arithmetic can hold.
inline constexpr int kMaxOffset = 100000;
inline constexpr int kMaxEyesDxMm = 1000;
inline constexpr int kHighestMode = 5;

// Reads the arguments that follow "--snapshot". Nothing, with one sentence
// naming the option in `error`, when an argument is unknown, lacks its value
// or has a value out of range.
std::optional<SnapshotOptions> ParseSnapshotOptions(const std::vector<std::string>& arguments,
                                                    std::string* error);

// What `pairdemo --help` prints about the snapshot mode.
std::string SnapshotUsage();

}  // namespace pairdemo
