/*
 * Copies the real display's mode to the virtual screen. ReadDisplayFacts queries the X server
 * through FLTK's connection, ScreenModeOfDisplay turns the facts into a mode without touching X,
 * and ConfigureScreenFromDisplay tries to set that mode.
 */
#include "host/display_screen.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cmath>

namespace host {
namespace {

constexpr double kFallbackDotsPerInch = 96.0;
constexpr double kMmPerInch = 25.4;

int DesktopDepthFor(int depth, int bitsPerPixel) {
  if (depth <= 8) return 8;
  if (depth <= 16) return 16;
  // Only packed 24-bit storage stays 24; the common depth 24 stored in 32 bits becomes 32, as does
  // depth 30.
  if (depth == 24 && bitsPerPixel == 24) return 24;
  return 32;
}

int MillimetresOr96Dpi(int reportedMm, int pixels) {
  if (reportedMm > 0) return reportedMm;
  // At 96 dots per inch, 1920 pixels give 1920 * 25.4 / 96 = 508 mm. A single pixel would round to
  // 0, so the result is held to at least 1.
  const int estimate = static_cast<int>(std::lround(pixels * kMmPerInch / kFallbackDotsPerInch));
  return estimate > 0 ? estimate : 1;
}

// Bits per pixel of the server's image format for `depth`.
int BitsPerPixelOf(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  // Stays 0 when the server lists no format for the depth; a 24-bit depth then becomes 32.
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

}  // namespace

win32::ScreenMode ScreenModeOfDisplay(const DisplayFacts& facts) {
  win32::ScreenMode mode;
  mode.width = facts.width;
  mode.height = facts.height;
  mode.bitsPerPixel = DesktopDepthFor(facts.depth, facts.bitsPerPixel);
  mode.widthMm = MillimetresOr96Dpi(facts.widthMm, facts.width);
  mode.heightMm = MillimetresOr96Dpi(facts.heightMm, facts.height);
  return mode;
}

DisplayFacts ReadDisplayFacts() {
  DisplayFacts facts;
  facts.width = DisplayWidth(fl_display, fl_screen);
  facts.height = DisplayHeight(fl_display, fl_screen);
  facts.depth = DefaultDepth(fl_display, fl_screen);
  facts.bitsPerPixel = BitsPerPixelOf(fl_display, facts.depth);
  facts.widthMm = DisplayWidthMM(fl_display, fl_screen);
  facts.heightMm = DisplayHeightMM(fl_display, fl_screen);
  return facts;
}

bool ConfigureScreenFromDisplay(std::string* problem) {
  const DisplayFacts facts = ReadDisplayFacts();
  const win32::ScreenMode mode = ScreenModeOfDisplay(facts);
  if (win32::ConfigureScreen(mode)) return true;
  if (problem) {
    *problem = "The desktop could not take the display's mode " + std::to_string(mode.width) + "x" +
               std::to_string(mode.height) + "x" + std::to_string(mode.bitsPerPixel) +
               ": the screen was already in use or the mode is not supported.";
  }
  return false;
}

}  // namespace host
