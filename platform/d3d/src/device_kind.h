// The two devices this layer offers and how they describe themselves.
//
// The HAL device stands for a display card: render targets and z-buffers
// in video memory, textures in video memory. The RGB device is the
// software emulation: any render target, z-buffer and textures in system
// memory. Both draw with the rasteriser and so can do the same things;
// they differ in where their surfaces live and in the formats the settings
// give each (offered_formats.h).
#pragma once

#include <d3d/d3d_interfaces.h>
#include <d3d/offered_formats.h>

#include <optional>

namespace d3d {

enum class DeviceKind { Hal, Rgb };

inline constexpr DeviceKind kDeviceKinds[] = {DeviceKind::Hal, DeviceKind::Rgb};

std::optional<DeviceKind> DeviceKindOf(REFCLSID guid);
const GUID& GuidOf(DeviceKind kind);
const char* NameOf(DeviceKind kind);
const char* DescriptionOf(DeviceKind kind);

const DeviceFormats& FormatsOf(const OfferedFormats& formats, DeviceKind kind);

// DDBD_* of the render target depths the device takes.
DWORD RenderDepthsOf(DeviceKind kind);

// The device's two descriptions (full size): a HAL device fills the
// hardware one, the RGB device the software one; the other is empty but
// for its size.
struct DeviceDescriptions {
  D3DDEVICEDESC hardware;
  D3DDEVICEDESC software;
};
DeviceDescriptions Describe(DeviceKind kind, const DeviceFormats& formats);

// Whether callers may pass a description of this size (172, 204 or 252).
bool IsDescriptionSize(DWORD size);
// Copies the fields that `out->dwSize` bytes hold, keeping dwSize.
void CopyDescription(const D3DDEVICEDESC& full, D3DDEVICEDESC* out);

}  // namespace d3d
