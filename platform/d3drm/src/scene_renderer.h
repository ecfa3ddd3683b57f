// Drawing a frame tree through a viewport: the lights and fog of its scene,
// each mesh lit per vertex and handed to the immediate-mode device as lit
// vertices, transparent faces blended and sorted as the device's render
// mode asks, and user visuals asked whether they can be seen and then told
// to draw.
#pragma once

#include "frame.h"
#include "viewport.h"

namespace d3drm {

HRESULT RenderFrameTree(Viewport& viewport, Frame& frame);

}  // namespace d3drm
