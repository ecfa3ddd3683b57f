// The command line of pairdemo's window.
//
//   pairdemo [--vsync-rate N | --no-vsync] [LEFT RIGHT | FILE.mpo | FILE.jps]
//   pairdemo [...] --layout left-right|right-left|over-under FILE
//
// Without files the form shows left.bmp and right.bmp of the current folder.
//
// The demo runs the video-synchronisation stand-in itself, so that page
// flipping alternates the eyes without another program: --vsync-rate sets
// how many eye images a second it announces (both eyes counted), --no-vsync
// leaves the flip events to a program outside (duopanel-vsync, say).
#pragma once

#include "photo_input.h"

#include <optional>
#include <string>
#include <vector>

namespace pairdemo {

struct WindowOptions {
  bool runVsync = true;
  double vsyncRate = 0;  // filled by ParseWindowOptions
  bool help = false;
  std::optional<PhotoSource> photo;  // the pair named on the command line
};

// Nothing, with one sentence in `error`, for an unknown argument or a rate
// the stand-in cannot drive.
std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& arguments, std::string* error);

// Whether the arguments ask for the snapshot mode.
bool WantsSnapshot(const std::vector<std::string>& arguments);

std::string WindowUsage();

}  // namespace pairdemo
