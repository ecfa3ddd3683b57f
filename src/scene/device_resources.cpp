#include "device_resources.h"

// Textures, materials and user visuals join here as they are built; until
// then a device change has nothing to recreate.
void DeviceResourcesAfterCreated(const GraphInfo&) {}
void DeviceResourcesBeforeDestroyed(const GraphInfo&) {}
bool UserVisualsKnowDevice(IDirect3DDevice3*) { return true; }
