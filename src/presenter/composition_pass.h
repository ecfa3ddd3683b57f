// CompositionPass: the geometry one composition pass works with, computed
// once by the pass framework and read by every mode's branch.
#pragma once

#include <vcl/bitmap.h>
#include <vcl/canvas.h>
#include <vcl/geometry.h>

struct CompositionPass {
  int kx = 1;  // 1 keeps the eye image's width, 2 stretches it twice as wide
  int ky = 1;  // 1 keeps the row count of the mode, 2 takes every second row
  TCanvas* CL = nullptr;  // canvas composed as the left eye (swapped when Reversed)
  TCanvas* CR = nullptr;  // canvas composed as the right eye
  TBitmap* BL = nullptr;  // the image behind CL
  TBitmap* BR = nullptr;  // the image behind CR
  TRect CLBounds{};       // bounds of the image behind CL
  TRect CRBounds{};       // bounds of the image behind CR
  int W = 0;              // owner width and height
  int H = 0;
  TRect D{};   // target area of one eye's view
  TRect DL{};  // where the left image lands, within D
  TRect DR{};  // where the right image lands, within D
  TRect SL{};  // the part of the left image that lands on DL
  TRect SR{};  // the part of the right image that lands on DR
  TPoint P{};  // icon position within one eye's view
};
