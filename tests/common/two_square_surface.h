// A small surface for the tests that show one: a layer texture red on its
// left half and blue on its right, and blocks that are 2 x 2 squares in the
// display's z = 0 plane facing a camera on -z, each showing the left
// (0.49) part of its own piece of the texture.
#pragma once

#include <surfaces/surf_file.h>
#include <vcl/bitmap.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <list>

namespace duopanel::test {

// 256 x 256, 24 bits: red on the left half, blue on the right.
inline void FillRedBlueHalves(TBitmap& bitmap) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(256, 256);
  for (int y = 0; y < 256; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* bgr = row + 3 * x;
      bgr[0] = x < 128 ? 0 : 0xFF;
      bgr[1] = 0;
      bgr[2] = x < 128 ? 0xFF : 0;
    }
  }
}

// Block (col, 0) of layer 0: a square from (x0, -1) to (x0 + 2, 1) with its
// normals towards the camera; col 0 takes the red half of the texture as its
// piece, any other column the blue half. Editor side the height is z, so the
// square stands at editor y = 0; its faces are stored first, third, second.
inline void SaveFacingSquare(SurfFile& surface, int col, float x0) {
  Surface points;
  points.Points = {{x0, 0, -1}, {x0, 0, 1}, {x0 + 2, 0, 1}, {x0 + 2, 0, -1}};
  std::list<Face> faces{{0, 2, 1}, {0, 3, 2}};
  RECT rect = col == 0 ? RECT{0, 0, 127, 255} : RECT{128, 0, 255, 255};
  ASSERT_TRUE(surface.SaveBlock(0, col, 0, points, faces, rect, false));
  PARAMS params;
  ASSERT_TRUE(surface.GetBlock(0, col, 0, params, rect));
  for (int i = 0; i < params.VertexCount; ++i) {
    D3DVERTEX& v = params.Vertices[i];
    v.nx = 0, v.ny = 0, v.nz = -1;
    v.tu = (v.x - x0) / 2 * 0.49f;
    v.tv = (1 - v.y) / 2;
  }
}

}  // namespace duopanel::test
