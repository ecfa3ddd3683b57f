/*
 * Passes device creation and destruction on to textures first, then materials; on creation the
 * order matters, because materials copy their textures' handles.
 */
#include "device_resources.h"

#include "d3d_texture.h"
#include "material.h"
#include "user_visual.h"

void DeviceResourcesAfterCreated(const GraphInfo& info) {
  D3DTexture::AfterDeviceCreated(info);
  Material::AfterDeviceCreated(info);
}

void DeviceResourcesBeforeDestroyed(const GraphInfo& info) {
  D3DTexture::BeforeDeviceDestroyed(info);
  Material::BeforeDeviceDestroyed(info);
}

bool UserVisualsKnowDevice(IDirect3DDevice3* device) { return Visual::AdjustHandleForDevice(device) != 0; }
