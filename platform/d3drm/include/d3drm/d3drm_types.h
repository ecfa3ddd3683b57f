// The basic value types of Direct3D Retained Mode.
#pragma once

#include <d3d/d3d_types.h>

// An axis-aligned box: its smallest and its largest corner.
struct D3DRMBOX {
  D3DVECTOR min;
  D3DVECTOR max;
};
using LPD3DRMBOX = D3DRMBOX*;
