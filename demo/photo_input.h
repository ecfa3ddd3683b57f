// The stereo photographs the demo shows: where they come from (a pair of
// picture files, or one stereo file), reading them, and putting them into
// the engine's eye images, fitted to the control when asked.
//
// BMP files are read by the platform's bitmaps, as the form always read its
// pair; PNG and JPEG pictures and the stereo files by the photo module.
// Reading comes first and whole: a file that cannot be read raises the
// bitmap's exception (EFOpenError, EInvalidGraphic) or a photos::PhotoError
// naming it, and the eye images stay as they were.
#pragma once

#include <control/stereo_control.h>
#include <photos/resample.h>
#include <photos/stereo_photo.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pairdemo {

struct PhotoSource {
  std::string leftFile;    // a pair of picture files ...
  std::string rightFile;
  std::string stereoFile;  // ... or one file holding both eyes
  // How stereoFile holds them; without it the name tells (.mpo, .jps).
  std::optional<photos::PairLayout> layout;

  bool IsStereoFile() const { return !stereoFile.empty(); }
};

// One eye's picture file of any format.
photos::Picture ReadEyePicture(const std::filesystem::path& file);

// Both eye pictures of `source`.
photos::StereoPhoto ReadPhoto(const PhotoSource& source);

// The control's client size, the view Fit scales to.
photos::Size ViewOf(TStereoControl& control);

// Whether Fit starts on for `photo`: when it is larger than the control.
bool FitsBetterScaled(TStereoControl& control, const photos::StereoPhoto& photo);

// The eye images become `photo` (scaled to fit the control when `fit`), and
// the engine recomposes.
void ShowPhoto(TStereoControl& control, const photos::StereoPhoto& photo, bool fit);

}  // namespace pairdemo
