// scenedemo's command line.
//
//   scenedemo [--model FILE]... [FILE]... [--camera X,Y,Z] [--size WxH]
//             [--snapshot OUT.png]
//
// Models are DirectX files (.x) or 3DS files (.3ds, converted on loading).
// Without --camera the camera stands back far enough to see every model.
#pragma once

#include <d3drm/d3drm.h>

#include <optional>
#include <string>
#include <vector>

namespace scenedemo {

struct SceneOptions {
  std::vector<std::string> models;
  std::optional<D3DVECTOR> camera;
  int width = 640;
  int height = 480;
  std::optional<std::string> snapshot;  // the PNG to write, headless
};

// False, with a sentence in `error`, for an unknown option, a missing or
// malformed value, or a size outside 16 x 16 to 4096 x 4096.
bool ParseSceneOptions(int argc, const char* const* argv, SceneOptions* options, std::string* error);

extern const char kSceneUsage[];

}  // namespace scenedemo
