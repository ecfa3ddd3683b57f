// IDirect3D3::FindDevice: which device a search record asks for.
#pragma once

#include "device_kind.h"

namespace d3d {

// Whether the device with these descriptions has everything the search's
// flags name: its GUID, hardware or not, the colour model, and each caps
// word of the search's primitive caps in full (compared with the line caps
// under D3DFDS_LINES, else with the triangle caps).
bool DeviceMatches(const D3DFINDDEVICESEARCH& search, DeviceKind kind, const DeviceDescriptions& descriptions);

// Whether a result record of this size can be filled: the full one, or the
// ones holding the two smaller descriptions.
bool IsResultSize(DWORD size);
// Fills the result for the device, in the layout its dwSize says.
void FillResult(DeviceKind kind, const DeviceDescriptions& descriptions, D3DFINDDEVICERESULT* result);

}  // namespace d3d
