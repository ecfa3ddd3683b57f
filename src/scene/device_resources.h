// The scene's device-bound resources, told when the device they live on
// comes or goes: the process-wide lists of immediate-mode textures and
// materials, and the device handle user visuals draw with.
//
// RMScene calls these from I_Attach (after a device was created), I_Detach
// (before it is destroyed) and RenderSI (when a user visual meets a device
// it has not seen). They take the window's GraphInfo as it is at that time.
//
// Threads: the control's thread only.
#pragma once

#include <device/d3d_window.h>

// Textures and materials (re)create their device objects on info's device.
void DeviceResourcesAfterCreated(const GraphInfo& info);
// Textures and materials release what they hold of info's device.
void DeviceResourcesBeforeDestroyed(const GraphInfo& info);
// Whether user visuals already draw with `device`; false when the device is
// new to them (they take it on).
bool UserVisualsKnowDevice(IDirect3DDevice3* device);
