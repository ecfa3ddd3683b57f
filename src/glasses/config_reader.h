// Reading the glasses driver's configuration key in one piece.
#pragma once

#include <glasses/stereo_config.h>

#include <vcl/ansi_string.h>
#include <vcl/registry.h>

namespace glasses {

struct DriverConfig {
  StereoConfig info{};
  AnsiString modelName;  // the "Glasses" value
  AnsiString videoName;  // the "Video" value
};

// Reads every value of the key open in `key`. Raises ERegistryException,
// naming `keyPath` and the value, when any of them cannot be read as its
// type; nothing is returned half read.
DriverConfig ReadDriverConfig(TRegistry& key, const AnsiString& keyPath);

}  // namespace glasses
