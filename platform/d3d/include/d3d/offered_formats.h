// The z-buffer and texture formats each device offers.
//
// Two settings choose them, read once:
//
//   DUOPANEL_D3D_ZBUFFER_FORMATS   default "16,24,32" for both devices
//   DUOPANEL_D3D_TEXTURE_FORMATS   default "P8,R5G5B5,R5G6B5,X8R8G8B8,A1R5G5B5,A4R4G4B4,A8R8G8B8"
//
// A value is a comma-separated list of formats, in the order the device
// enumerates them, for both devices; or one list per device, as
// "hal:16,24;rgb:16,24,32" (a device not named keeps its default, an empty
// list offers nothing). Names are case-insensitive, spaces are ignored.
//
//   z-buffers  16, 24, 32          depth bits, DDPF_ZBUFFER alone
//              15s1, 24s8          depth and stencil bits (DDPF_STENCILBUFFER
//                                  too). These are enumerated so that callers
//                                  can be seen passing over them; DirectDraw
//                                  makes no stencil surfaces and devices take
//                                  none.
//   textures   P4, P8              palettized, 4 and 8 bits
//              R5G5B5, R5G6B5, A1R5G5B5, A4R4G4B4        16 bits
//              R8G8B8                                    24 bits
//              X8R8G8B8, A8R8G8B8                        32 bits
//
// A value that does not parse is reported on stderr and the default used.
#pragma once

#include <ddraw/pixel_format.h>

#include <string_view>
#include <vector>

namespace d3d {

struct DeviceFormats {
  std::vector<DDPIXELFORMAT> zBuffers;
  std::vector<DDPIXELFORMAT> textures;
};

struct OfferedFormats {
  DeviceFormats hal;
  DeviceFormats rgb;
};

OfferedFormats DefaultOfferedFormats();

// Applies the text of DUOPANEL_D3D_ZBUFFER_FORMATS or
// DUOPANEL_D3D_TEXTURE_FORMATS to `formats`; false (and `formats`
// unchanged) when the text does not parse.
bool ApplyZBufferFormatSetting(std::string_view text, OfferedFormats* formats);
bool ApplyTextureFormatSetting(std::string_view text, OfferedFormats* formats);

// What the settings say.
OfferedFormats OfferedFormatsFromSettings();

// The formats in effect now.
OfferedFormats CurrentOfferedFormats();

// For tests: other formats from now on, inside one process; the second call
// goes back to the settings. Devices made before keep working with the
// formats they were made on.
void OverrideOfferedFormats(const OfferedFormats& formats);
void UseOfferedFormatsFromSettings();

}  // namespace d3d
